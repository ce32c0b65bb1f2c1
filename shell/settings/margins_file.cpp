/*
 * Converts the text of the margins file into a MarginSettings record and back. Parsing pulls
 * values off the text with one SettingsTextReader, and formatting pushes them through one
 * SettingsTextWriter in the same sequence. No line names its field, so the order of the calls is
 * the format itself: a value added, dropped or moved on one side must change on the other at the
 * same place, reserved gaps included. Parsing works directly on the caller's record, so values
 * read before a failure stay applied.
 */
#include "shell/settings/margins_file.h"

#include "shell/settings/settings_text.h"

namespace ovra {
namespace {

constexpr int kReservedLinesPerGap = 3;

// Reserved lines still have to hold integers: a word in one of them fails the reader, and the
// fields after the gap then keep their old values.
void SkipReserved(SettingsTextReader& in)
{
    std::int32_t ignored = 0;
    for (int i = 0; i < kReservedLinesPerGap; ++i)
        in.ReadInt32(ignored);
}

void WriteReserved(SettingsTextWriter& out)
{
    for (int i = 0; i < kReservedLinesPerGap; ++i)
        out.Int(0);
}

}  // namespace

void ParseMarginsFile(std::string_view text, MarginSettings& settings)
{
    EditorOptions& options = settings.options;
    SettingsTextReader in(text);
    std::string folder;
    // Only an empty text fails here. A blank first line is a valid read and sets an empty folder.
    if (!in.ReadLine(folder))
        return;
    settings.editor_default_folder = PathFromSettingsText(folder);
    // Every read after a failed one fails and changes nothing.
    EditorPrintOptions& print = options.Print;
    in.ReadFloat(print.LeftMargin);
    in.ReadFloat(print.RightMargin);
    in.ReadFloat(print.TopMargin);
    in.ReadFloat(print.BottomMargin);
    in.ReadFlag(print.PrintHeader);
    in.ReadInt32(settings.start_minimized);
    in.ReadFlag(print.PrintFullPath);
    in.ReadInt32(settings.remember_editor_folder);
    in.ReadFlag(options.MouseWheelScrollsAll);
    SkipReserved(in);
    in.ReadFlag(options.ScrollBarScrollsAll);
    in.ReadFlag(print.PrintPageNumbers);
    in.ReadFlag(print.PrintTwoColumns);
    SkipReserved(in);
    in.ReadFlag(options.Explorer.ShowSecondComment);
    // The number goes through a local so that a failed read leaves SizeUnit as it was.
    std::int32_t unit = 0;
    if (in.ReadInt32(unit))
        options.Explorer.SizeUnit = static_cast<ExplorerSizeUnit>(unit);
    in.ReadFlag(options.SmallToolbarButtons);
    in.ReadFlag(options.ShowLineNumbers);
    in.ReadFlag(options.ShowSpaces);
    in.ReadFlag(options.ShowEob);
    in.ReadFlag(options.EnableBlockSkip);
}

std::string FormatMarginsFile(const MarginSettings& settings)
{
    const EditorOptions& options = settings.options;
    const EditorPrintOptions& print = options.Print;
    SettingsTextWriter out;
    out.Line(FolderLine(settings.editor_default_folder));
    out.Float(print.LeftMargin);
    out.Float(print.RightMargin);
    out.Float(print.TopMargin);
    out.Float(print.BottomMargin);
    out.Flag(print.PrintHeader);
    out.Int(settings.start_minimized);
    out.Flag(print.PrintFullPath);
    out.Int(settings.remember_editor_folder);
    out.Flag(options.MouseWheelScrollsAll);
    WriteReserved(out);
    out.Flag(options.ScrollBarScrollsAll);
    out.Flag(print.PrintPageNumbers);
    out.Flag(print.PrintTwoColumns);
    WriteReserved(out);
    out.Flag(options.Explorer.ShowSecondComment);
    out.Int(static_cast<std::int32_t>(options.Explorer.SizeUnit));
    out.Flag(options.SmallToolbarButtons);
    out.Flag(options.ShowLineNumbers);
    out.Flag(options.ShowSpaces);
    out.Flag(options.ShowEob);
    out.Flag(options.EnableBlockSkip);
    return out.Text();
}

}  // namespace ovra
