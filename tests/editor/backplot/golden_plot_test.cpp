#include "tests/editor/backplot/plot_case.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace ovra::test {
namespace {

class GoldenPlot : public testing::TestWithParam<std::string> {};

// Arc samples and the roughing cut ends are computed in double precision and
// stored as floats; the cut-end search is exact to its 0.001 step.
constexpr double kTolerance = 0.001;

TEST_P(GoldenPlot, SeriesMatch)
{
    const PlotCase plotCase = ReadPlotCase(PlotCaseFile(GetParam()));
    const std::string actual = RunPlotCase(plotCase);
    if (std::getenv("OVRA_UPDATE_GOLDEN") != nullptr) {
        WriteExpected(plotCase, actual);
        return;
    }
    std::string difference;
    EXPECT_TRUE(SamePlot(plotCase.expected, actual, kTolerance, difference))
        << plotCase.file << ": " << difference << "\nwhole output:\n" << actual;
}

INSTANTIATE_TEST_SUITE_P(Cases, GoldenPlot, testing::ValuesIn(PlotCaseNames()),
                         [](const testing::TestParamInfo<std::string>& info) {
                             std::string name = info.param;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

}  // namespace
}  // namespace ovra::test
