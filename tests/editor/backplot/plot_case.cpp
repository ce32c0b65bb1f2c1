/*
 * Runs golden backplot cases and compares them as text. ReadPlotCase splits a case file into
 * header, program and expected text; RunPlotCase puts the program through an interpreter and has
 * DescribePlot turn the result into lines. SamePlot then compares those lines with the expected
 * ones, or WriteExpected stores them in the case file. The output format and the comparison depend
 * on each other: what is printed as a separate number is compared with a tolerance, other words
 * exactly.
 */
#include "tests/editor/backplot/plot_case.h"

#include "nc/text_edit_document.h"
#include "tests/nc/document_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace ovra::test {

// DescribePlot prints tool colours, so changing a value here changes the expected text of the
// cases that use it.
SeriesPalette DefaultPalette()
{
    return SeriesPalette{0x7D7D7D,
                         {0xFFFFFF, 0x00FFFF, 0xFFFF00, 0x00FF00, 0x008080, 0x800080, 0x000080, 0x808000, 0x808080,
                          0x00FF80, 0x8000FF, 0x0080FF, 0x80FF00, 0xFF8000, 0xFF0080}};
}

std::string SeriesName(SeriesKey key)
{
    switch (key) {
    case NoToolSeries: return "NOTOOL";
    case RapidSeries: return "RAPID";
    case MirrorSeries: return "MIRROR";
    default: return "T" + std::to_string(key);
    }
}

namespace {

// Gives six significant digits, so 1234.5678 becomes "1234.57".
std::string Number(double value)
{
    // Negative zero also compares equal to 0, so the assignment drops its sign. Mirroring X 0
    // could otherwise print "-0".
    if (value == 0)
        value = 0;   // no "-0"
    char text[40];
    std::snprintf(text, sizeof text, "%.6g", value);
    return text;
}

// The "@" is joined to the line number to make a word that is no number, so SamePlot compares
// "@12" exactly while the coordinates get the tolerance.
std::string Point(const PathPoint& point)
{
    return Number(point.x) + ' ' + Number(point.y) + ' ' + Number(point.z) + " @" + std::to_string(point.line);
}

std::string Hex(ColorRef colour)
{
    char text[16];
    std::snprintf(text, sizeof text, "%08X", colour);
    return text;
}

// Accepts both LF and CRLF. Empty lines at the end are dropped, so "a\r\n\r\n" gives just "a", but
// empty lines in between are kept.
std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    while (!lines.empty() && lines.back().empty())
        lines.pop_back();
    return lines;
}

std::vector<std::string> Words(const std::string& line)
{
    std::vector<std::string> words;
    std::istringstream in(line);
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

bool ParseNumber(const std::string& word, double& value)
{
    char* end = nullptr;
    value = std::strtod(word.c_str(), &end);
    // The whole word must be used up: "10" is a number, "T10" and "10x" are not. The empty word
    // needs its own check, because there the end pointer also equals the end of the word. The
    // output is written even when the result is false.
    return !word.empty() && end == word.c_str() + word.size();
}

}  // namespace

std::string DescribePlot(const BackplotInterpreter& interpreter, const PlotViewState& view)
{
    const PathCollector& path = interpreter.Path();
    const std::vector<SeriesKey> keys = path.SeriesKeys();
    std::string out = "slots " + std::to_string(path.SlotCount()) + "\nseries";
    for (SeriesKey key : keys)
        out += ' ' + SeriesName(key);
    out += '\n';
    for (std::uint64_t slot = 0; slot < path.SlotCount(); ++slot) {
        std::string row;
        for (SeriesKey key : keys) {
            // Several series can hold a point in one slot, such as a tool and its mirror, and they
            // share one row, parted by " | ".
            const PathPoint point = path.PointAt(key, slot);
            if (!IsGapPoint(point))
                row += (row.empty() ? "" : " | ") + SeriesName(key) + ' ' + Point(point);
        }
        out += std::to_string(slot) + ' ' + (row.empty() ? "-" : row) + '\n';
    }
    for (SeriesKey key : interpreter.Order()) {
        // at() throws when a key in Order() has no entry in Tools().
        const ToolInfo& tool = interpreter.Tools().at(key);
        out += "tool " + SeriesName(key) + (tool.HasCoordinates ? " coordinates" : "") +
               (tool.FourDigitNumber ? " four-digit" : "") + " colour " + Hex(tool.Colour) + '\n';
    }
    const PathBounds& b = interpreter.Bounds();
    out += "bounds " + Number(b.XMin) + ' ' + Number(b.XMax) + ' ' + Number(b.YMin) + ' ' + Number(b.YMax) + ' ' +
           Number(b.ZMin) + ' ' + Number(b.ZMax) + '\n';
    out += "view " + std::to_string(view.ViewMode) + " plane " + std::to_string(view.PlaneView) + '\n';
    // The line appears only for a path that was cut, so cases with a full path need no entry for
    // it.
    if (interpreter.Truncated())
        out += "truncated\n";
    return out;
}

PlotCase ReadPlotCase(const std::filesystem::path& file)
{
    PlotCase result;
    result.file = file;
    std::ifstream in(file, std::ios::binary);
    std::stringstream buffer;
    // A file that is empty or cannot be opened yields no text, and so a case with no header,
    // program or expected lines.
    buffer << in.rdbuf();
    enum { Header, Program, Expect } part = Header;
    for (const std::string& line : SplitLines(buffer.str())) {
        // A marker counts only in the part before its own. An "expect:" in the header stays a
        // header line, and a second "program:" is program text.
        if (part == Header && line == "program:") {
            part = Program;
        } else if (part == Program && line == "expect:") {
            part = Expect;
        } else if (part == Header) {
            result.header.push_back(line);
            if (line.rfind("options:", 0) != 0)
                continue;
            // 8 is the length of "options:". Words are applied from left to right, so "2d 3d" ends
            // in 3D. An unknown word fails the test but reading goes on.
            for (const std::string& option : Words(line.substr(8))) {
                if (option == "2d") result.view.ViewMode = 1;
                else if (option == "3d") result.view.ViewMode = 2;
                else if (option == "lathe") result.view.PlaneView = 0;
                else if (option == "yz") result.view.PlaneView = 2;
                else if (option == "xz") result.view.PlaneView = 3;
                else if (option == "xy") result.view.PlaneView = 1;
                else if (option == "lathe-mode") result.view.LatheMode = true;
                else if (option == "block-skip-off") result.view.BlockSkip = false;
                else if (option == "detect-lathe") result.detectLathe = true;
                else ADD_FAILURE() << file << ": unknown option " << option;
            }
        } else if (part == Program) {
            result.program += line + '\n';
        } else {
            result.expected += line + '\n';
        }
    }
    if (!result.program.empty())
        result.program.pop_back();   // the last line has no line feed of its own
    return result;
}

void WriteExpected(const PlotCase& plotCase, const std::string& actual)
{
    std::ofstream out(plotCase.file, std::ios::binary | std::ios::trunc);
    for (const std::string& line : plotCase.header)
        out << line << '\n';
    // The line feed before "expect:" is the one ReadPlotCase took off the program, so a case that
    // is written and read again keeps its program unchanged.
    out << "program:\n" << plotCase.program << "\nexpect:\n" << actual;
}

std::string RunPlotCase(const PlotCase& plotCase)
{
    TextEditDocument document;
    SetText(document, plotCase.program);
    // A copy, so that the case keeps its own settings. DescribePlot prints this same copy after
    // the run.
    PlotViewState view = plotCase.view;
    BackplotInterpreter interpreter(document, view);
    interpreter.SetPalette(DefaultPalette());
    interpreter.RebuildPath();
    if (plotCase.detectLathe)
        interpreter.DetectLatheView();
    return DescribePlot(interpreter, view);
}

bool SamePlot(const std::string& expected, const std::string& actual, double tolerance, std::string& difference)
{
    const std::vector<std::string> want = SplitLines(expected);
    const std::vector<std::string> got = SplitLines(actual);
    for (std::size_t i = 0; i < std::max(want.size(), got.size()); ++i) {
        // "<end>" stands in for the line the shorter text lacks. It is one word that matches no
        // normal line, so texts of different length differ, except for empty lines at the end.
        const std::string wantLine = i < want.size() ? want[i] : "<end>";
        const std::string gotLine = i < got.size() ? got[i] : "<end>";
        const std::vector<std::string> a = Words(wantLine);
        const std::vector<std::string> b = Words(gotLine);
        bool same = a.size() == b.size();
        for (std::size_t w = 0; same && w < a.size(); ++w) {
            double x = 0;
            double y = 0;
            if (ParseNumber(a[w], x) && ParseNumber(b[w], y))
                same = std::fabs(x - y) <= tolerance + 1e-6 * std::fabs(x);
            else
                same = a[w] == b[w];
        }
        if (!same) {
            difference = "line " + std::to_string(i + 1) + "\n  expected: " + wantLine + "\n  actual:   " + gotLine;
            return false;
        }
    }
    return true;
}

std::vector<std::string> PlotCaseNames()
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(OVRA_BACKPLOT_TEST_DATA))
        if (entry.path().extension() == ".plot")
            names.push_back(entry.path().stem().string());
    // The directory iterator promises no order, so sorting keeps the list the same from run to
    // run.
    std::sort(names.begin(), names.end());
    return names;
}

std::filesystem::path PlotCaseFile(const std::string& name)
{
    return std::filesystem::path(OVRA_BACKPLOT_TEST_DATA) / (name + ".plot");
}

}  // namespace ovra::test
