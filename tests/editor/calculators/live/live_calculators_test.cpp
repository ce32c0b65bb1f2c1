/*
 * Drives the calculators that recompute while the user types. Tables of cases build each window
 * through a factory, create it, optionally type into fields by control id, and read the result
 * field back as text. The expected values pin the rounded constants of the formulas, the lenient
 * number reading, and the way infinity and not-a-number are shown. Further tests cover very long
 * input, values kept across hiding, and the painted sketches.
 */
#include "editor/calculators/live/live_calculators.h"

#include "editor/calculators/base/sketch_geometry.h"
#include "platform/ui/dialog_controls.h"
#include "tests/support/ui/modal_dialog_runner.h"
#include "tests/support/ui/qt_application.h"

#include <QImage>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace ovra {
namespace {

using Factory = std::function<std::unique_ptr<CLiveSolver>()>;

// Wraps construction in a function returning the common base pointer, so rows for different
// calculator classes fit in one array. Nothing is built until the row's factory is called, and
// each call gives a new window owned by the caller.
template <class Calculator>
Factory Make()
{
    return [] { return std::make_unique<Calculator>(); };
}

std::string FieldText(const QWidget& window, int id)
{
    return ControlText(FindControl(&window, id)).toStdString();
}

class LiveCalculators : public test::UiTest {};

struct DefaultCase {
    const char* caption;
    Factory make;
    // Compared as exact text, so the six decimals of the initial formatting are part of the
    // expectation.
    std::vector<std::pair<int, const char*>> fields;  // every input as first shown
    const char* result;
};

TEST_F(LiveCalculators, OpenWithTheirDefaultsAndTheirResult)
{
    // Results are already computed from the defaults before any typing. Tap drill gives 0 - 1/10 =
    // -0.1, and one inch gives 1/0.03937 = 25.400051, not 25.4, because the rounded factor is part
    // of the expected behaviour.
    const DefaultCase cases[] = {
        {"RPM", Make<CSolverRPM>(), {{1885, "0.000000"}, {1886, "1.000000"}}, "0.000000"},
        {"Tap Drill Size", Make<CSolverTapDrillSize>(), {{1888, "0.000000"}, {1889, "10.000000"}}, "-0.100000"},
        {"Taper Inches Per Foot", Make<CSolverTaper>(),
         {{1891, "0.000000"}, {1892, "0.000000"}, {1893, "1.000000"}}, "0.000000"},
        {"Mill Feed", Make<CSolverMillFeed>(),
         {{1885, "0.000000"}, {1886, "1.000000"}, {1894, "0.000000"}, {1895, "0.000000"}}, "0.000000"},
        {"Square Diagonal", Make<CSolverSquare>(), {{1898, "1.000000"}}, "1.414200"},
        {"Find Distance Across Hexagon", Make<CSolverHexagon>(), {{1898, "1.000000"}}, "1.154700"},
        {"Convert Inches to Millimeters", Make<CSolverInches2MM>(), {{1900, "1.000000"}}, "25.400051"},
        {"Convert Millimeters to Inches", Make<CSolverMM2Inches>(), {{1899, "10.000000"}}, "0.393700"},
        {"Convert D.M.S. to Degrees", Make<CSolverHMS2Degrees>(),
         {{1901, "90.000000"}, {1902, "0.000000"}, {1903, "0.000000"}}, "90.000000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        auto window = c.make();
        window->Create();
        EXPECT_EQ(window->windowTitle().toStdString(), c.caption);
        for (const auto& [id, text] : c.fields)
            EXPECT_EQ(FieldText(*window, id), text) << id;
        EXPECT_EQ(FieldText(*window, window->ResultId()), c.result);
        auto* result = FindControl<QLineEdit>(window.get(), window->ResultId());
        ASSERT_NE(result, nullptr);
        EXPECT_TRUE(result->isReadOnly());
    }
}

struct TypedCase {
    const char* name;
    Factory make;
    // Fields not listed keep their defaults. The row that types only "abc" as diameter therefore
    // divides a speed of 0 by 0 and shows not-a-number, not infinity.
    std::vector<std::pair<int, QString>> typed;  // in order
    const char* result;
};

TEST_F(LiveCalculators, RecomputeOnEveryChangeOfAField)
{
    // Worked values: rpm is 3.82 * 100 / 0.5 = 764; tap drill is 0.5 - 1/13 = 0.423077; taper is
    // (1.25 - 1) / 3 * 12 = 1. Mill feed first gets 3.82 * 300 / 0.5 = 2292 rpm, then 2292 * 0.002
    // * 4 = 18.336. Degrees are 10 + 30/60 + 36/3600 = 10.51.
    const TypedCase cases[] = {
        {"rpm", Make<CSolverRPM>(), {{1885, "100"}, {1886, "0.5"}}, "764.000000"},
        {"tap drill", Make<CSolverTapDrillSize>(), {{1888, "0.5"}, {1889, "13"}}, "0.423077"},
        {"taper", Make<CSolverTaper>(), {{1891, "1.25"}, {1892, "1"}, {1893, "3"}}, "1.000000"},
        {"mill feed", Make<CSolverMillFeed>(), {{1885, "300"}, {1886, "0.5"}, {1894, "0.002"}, {1895, "4"}},
         "18.336000"},
        {"dms", Make<CSolverHMS2Degrees>(), {{1901, "10"}, {1902, "30"}, {1903, "36"}}, "10.510000"},
        {"square", Make<CSolverSquare>(), {{1898, "2"}}, "2.828400"},
        {"mm to inch", Make<CSolverMM2Inches>(), {{1899, "25.4"}}, "0.999998"},
        // The fields read their leading number only, 0 when there is none;
        // divisions are not guarded and show the platform's texts.
        {"empty diameter", Make<CSolverRPM>(), {{1885, "100"}, {1886, ""}}, "inf"},
        {"no number and no speed", Make<CSolverRPM>(), {{1886, "abc"}}, "-nan"},
        {"negative zero diameter", Make<CSolverRPM>(), {{1885, "100"}, {1886, "-0"}}, "-inf"},
        {"huge diameter", Make<CSolverRPM>(), {{1885, "100"}, {1886, "1e999"}}, "0.000000"},
        {"trailing text", Make<CSolverInches2MM>(), {{1900, "2in"}}, "50.800102"},
        {"zero threads", Make<CSolverTapDrillSize>(), {{1888, "0.5"}, {1889, "0"}}, "-inf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto window = c.make();
        window->Create();
        window->show();
        // No calculate button is pressed: the result has to follow from the edits alone, including
        // the passing states between one field and the next.
        for (const auto& [id, text] : c.typed)
            test::TypeText(*window, id, text);
        EXPECT_EQ(FieldText(*window, window->ResultId()), c.result);
    }
}

TEST_F(LiveCalculators, TakeATenThousandDigitField)
{
    CSolverSquare window;
    window.Create();
    // Ten thousand nines exceed the range of a double, so the stored value becomes infinity, and
    // infinity times the diagonal factor still shows as "inf".
    FindControl<QLineEdit>(&window, 1898)->setText(QString(10000, QLatin1Char('9')));
    EXPECT_EQ(window.StoredInput(1898), std::numeric_limits<double>::infinity());
    EXPECT_EQ(FieldText(window, 1897), "inf");
}

TEST_F(LiveCalculators, KeepTheirValuesWhileHidden)
{
    CSolverTaper window;
    window.Create();
    window.show();
    test::TypeText(window, 1891, QStringLiteral("2"));
    window.hide();
    window.show();
    EXPECT_EQ(window.StoredInput(1891), 2.0);
    // The field keeps the text as typed and is not rewritten as "2.000000". The result uses the
    // defaults for the rest: (2 - 0) / 1 * 12 = 24.
    EXPECT_EQ(FieldText(window, 1891), "2");
    EXPECT_EQ(FieldText(window, 1890), "24.000000");
}

// The sketches land where their geometry says: every stroke's middle is
// painted black unless a field covers it.
template <class Calculator>
void ExpectSketchPainted(const std::vector<SketchStroke>& strokes, const char* png)
{
    // The window is shown before grabbing, and the strokes are expected in window coordinates.
    // Passing a null png skips saving the image; a path keeps a copy to look at.
    Calculator window;
    window.Create();
    window.show();
    const QImage image = window.grab().toImage();
    if (png != nullptr)
        image.save(QString::fromLatin1(png));
    for (const SketchStroke& stroke : strokes) {
        // Starts at 1 because each segment joins a point to the one before it; a stroke with fewer
        // than two points checks nothing.
        for (std::size_t i = 1; i < stroke.points.size(); ++i) {
            const QPoint middle((stroke.points[i - 1].x + stroke.points[i].x) / 2,
                                (stroke.points[i - 1].y + stroke.points[i].y) / 2);
            // A child widget draws over the window's own painting, so a middle under a field says
            // nothing about the sketch.
            if (window.childAt(middle) != nullptr)
                continue;
            EXPECT_EQ(image.pixelColor(middle), QColor(Qt::black)) << middle.x() << ',' << middle.y();
        }
    }
}

TEST_F(LiveCalculators, PaintTheirSketches)
{
    ExpectSketchPainted<CSolverSquare>(SquareSketch(), nullptr);
    ExpectSketchPainted<CSolverHexagon>(HexagonSketch(), nullptr);
}

}  // namespace
}  // namespace ovra
