#pragma once

// Golden backplot cases: a program with its view settings in, the series out
// as text. A case file reads
//
//   # what the case shows
//   options: 2d lathe lathe-mode detect-lathe block-skip-off
//   program:
//   G0 X10 Y10
//   expect:
//   slots 1
//   0 RAPID 10 10 0 @0
//   ...
//
// and OVRA_UPDATE_GOLDEN=1 rewrites the expect part from what the
// interpreter produced (read the diff before committing it).

#include "editor/backplot/backplot_interpreter.h"
#include "editor/backplot/plot_view_state.h"

#include <filesystem>
#include <string>
#include <vector>

namespace ovra::test {

// The fifteen tool colours a fresh colour set holds, and its rapid colour.
SeriesPalette DefaultPalette();

// "NOTOOL", "RAPID", "MIRROR" or "T<number>".
std::string SeriesName(SeriesKey key);

// The path as the golden files show it: one line per slot with every point
// any series holds there (a slot where every series has a gap reads "-"),
// then the tools in order of appearance, the bounds and the view.
std::string DescribePlot(const BackplotInterpreter& interpreter, const PlotViewState& view);

struct PlotCase {
    std::filesystem::path file;
    std::vector<std::string> header;   // comment lines and the options line
    PlotViewState view;
    bool detectLathe = false;
    std::string program;
    std::string expected;
};

PlotCase ReadPlotCase(const std::filesystem::path& file);
void WriteExpected(const PlotCase& plotCase, const std::string& actual);

// Runs the case's program through a fresh interpreter (a rebuild, then the
// lathe detection when the options ask for it).
std::string RunPlotCase(const PlotCase& plotCase);

// Equal line by line and word by word, numbers within `tolerance`.
bool SamePlot(const std::string& expected, const std::string& actual, double tolerance, std::string& difference);

// The case files of the data folder, sorted by name.
std::vector<std::string> PlotCaseNames();
std::filesystem::path PlotCaseFile(const std::string& name);

}  // namespace ovra::test
