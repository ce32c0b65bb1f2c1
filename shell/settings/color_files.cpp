/*
 * Converts the editor's and the backplot's colours to and from their settings text. Each parser
 * resets its target first and then fills the fields in file order. For the editor, reading and
 * writing share one list of member pointers; the backplot's order is spelt out in both functions
 * and must be kept the same in each.
 */
#include "shell/settings/color_files.h"

#include "nc/backplot_colors.h"
#include "nc/editor_colors.h"
#include "shell/settings/settings_text.h"

#include <array>

namespace ovra {
namespace {

// The colours of "EColors.sys" after the switch, in file order.
std::array<ColorRef EditorColors::*, 14> EditorColorsInFileOrder()
{
    // The position in this list is the file format: moving an entry would load existing files into
    // the wrong fields.
    return {&EditorColors::Comment, &EditorColors::BlockNumber, &EditorColors::MCode, &EditorColors::GCode,
            &EditorColors::FCode,   &EditorColors::XI,          &EditorColors::YJ,    &EditorColors::ZK,
            &EditorColors::TCode,   &EditorColors::Rest,        &EditorColors::Foreground,
            &EditorColors::Background, &EditorColors::LeftMargin, &EditorColors::SCode};
}

}  // namespace

void ParseEditorColorsFile(std::string_view text, EditorColors& colors)
{
    colors = EditorColors{};
    SettingsTextReader in(text);
    in.ReadInt32(colors.ColorsOn);
    for (ColorRef EditorColors::*field : EditorColorsInFileOrder())
        in.ReadColor(colors.*field);
}

std::string FormatEditorColorsFile(const EditorColors& colors)
{
    SettingsTextWriter out;
    out.Int(colors.ColorsOn);
    for (ColorRef EditorColors::*field : EditorColorsInFileOrder())
        out.Color(colors.*field);
    return out.Text();
}

void ParseBackplotColorsFile(std::string_view text, BackplotColors& colors)
{
    colors = BackplotColors{};
    // Tool colours are appended below, so default ones left in place would stand ahead of those
    // from the file.
    colors.ToolColors.clear();
    SettingsTextReader in(text);
    std::string rest;
    // A first line of "255 7" leaves text after the 255, so Rapid goes back to its default.
    if (in.ReadColor(colors.Rapid) && in.ReadLine(rest) && !rest.empty())
        colors.Rapid = BackplotColors{}.Rapid;
    in.ReadColor(colors.LowerBackground);
    in.ReadColor(colors.UpperBackground);
    in.ReadColor(colors.Text);
    ColorRef tool = 0;
    while (in.ReadColor(tool))
        colors.ToolColors.push_back(tool);
}

std::string FormatBackplotColorsFile(const BackplotColors& colors)
{
    SettingsTextWriter out;
    out.Color(colors.Rapid);
    out.Color(colors.LowerBackground);
    out.Color(colors.UpperBackground);
    out.Color(colors.Text);
    for (ColorRef tool : colors.ToolColors)
        out.Color(tool);
    return out.Text();
}

}  // namespace ovra
