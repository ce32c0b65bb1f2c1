#pragma once

#include <string>
#include <string_view>

namespace ovra {

struct EditorColors;
struct BackplotColors;

inline constexpr std::string_view kEditorColorsFileName = "EColors.sys";
inline constexpr std::string_view kBackplotColorsFileName = "PColors.sys";

// "EColors.sys": the colouring switch, then fourteen colours, one number a
// line (comment, block number, M, G, F, X/I, Y/J, Z/K, T, rest, foreground,
// background, left margin, S). Parsing starts from the default colours, so
// values missing at the end, and every value from the first unreadable one
// on, keep their defaults. The two colours no dialog edits are not stored.
void ParseEditorColorsFile(std::string_view text, EditorColors& colors);
std::string FormatEditorColorsFile(const EditorColors& colors);

// "PColors.sys": the rapid colour, the lower background, the upper
// background, the text colour, then one colour a line per tool. Parsing
// starts from the default set with an empty tool list. Anything after the
// rapid colour on line 1 returns it to its default, and lines 2 to 4 are
// still read; the tool list ends at the first value that is no colour, so a
// file of four lines leaves it empty.
void ParseBackplotColorsFile(std::string_view text, BackplotColors& colors);
std::string FormatBackplotColorsFile(const BackplotColors& colors);

}  // namespace ovra
