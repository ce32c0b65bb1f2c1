/*
 * Defines nine calculators that each pair a window of input fields and one result with a formula.
 * The constructor hands the base the template id, the input list and the result id; CreateControls
 * builds fields for those same ids, and Evaluate takes the inputs by position and returns the
 * result. Seven windows lay their fields out as a readable formula, while the square and the
 * hexagon place them by hand over a painted sketch. The arithmetic itself is left to the formula
 * functions.
 */
#include "editor/calculators/live/live_calculators.h"

#include "editor/calculators/base/formula_layout.h"
#include "editor/calculators/base/sketch_painter.h"
#include "editor/calculators/live/live_formulas.h"

#include <QBoxLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>

namespace ovra {
namespace {

// A field placed by hand on a sketch: `width` wide, centred on `centre_x`,
// its top at `top`.
void PlaceField(QLineEdit* field, int centre_x, int top, int width)
{
    // Clears any minimum width the field has, which would otherwise override a narrower width
    // given here.
    field->setMinimumWidth(0);
    // A centre of 70 and a width of 92 put the left edge at 70 - 46 = 24. The height follows the
    // font through the size hint.
    field->setGeometry(centre_x - width / 2, top, width, field->sizeHint().height());
}

}  // namespace

// The order of the list matters, since Evaluate reads by position: 1885, the cutting speed, is
// in[0] and 1886, the diameter, is in[1].
CSolverRPM::CSolverRPM() : CLiveSolver(217, {{1885, 0.0}, {1886, 1.0}}, 1884) {}

void CSolverRPM::CreateControls()
{
    setWindowTitle(QStringLiteral("RPM"));
    // The window reads as its formula: a cutting speed of 100 over a diameter of 0.5 stands for
    // 3.82 X 200 = 764.
    SetTemplateLayout(FormulaRow({
        QuantityBox(QStringLiteral("RPM"), MakeResult()),
        FormulaText(QStringLiteral("= 3.82  X")),
        Fraction(QuantityBox(QStringLiteral("Cutting Speed"), MakeInput(1885)),
                 QuantityBox(QStringLiteral("Diameter"), MakeInput(1886))),
    }));
}

double CSolverRPM::Evaluate(std::span<const double> in) const
{
    return RpmFromCuttingSpeed(in[0], in[1]);
}

CSolverTapDrillSize::CSolverTapDrillSize() : CLiveSolver(218, {{1888, 0.0}, {1889, 10.0}}, 1887) {}

void CSolverTapDrillSize::CreateControls()
{
    setWindowTitle(QStringLiteral("Tap Drill Size"));
    // The row reads as diameter minus one over the threads per inch: 0.25 with 20 threads stands
    // for 0.25 - 0.05 = 0.2.
    SetTemplateLayout(FormulaRow({
        QuantityBox(QStringLiteral("Tap Drill Size"), MakeResult()),
        FormulaText(QStringLiteral("=")),
        QuantityBox(QStringLiteral("Outside Diameter"), MakeInput(1888)),
        FormulaText(QStringLiteral("  -")),
        Fraction(FormulaText(QStringLiteral("1")), QuantityBox(QStringLiteral("Threads Per Inch"), MakeInput(1889))),
    }));
}

double CSolverTapDrillSize::Evaluate(std::span<const double> in) const
{
    return TapDrillSize(in[0], in[1]);
}

CSolverTaper::CSolverTaper() : CLiveSolver(219, {{1891, 0.0}, {1892, 0.0}, {1893, 1.0}}, 1890) {}

void CSolverTaper::CreateControls()
{
    setWindowTitle(QStringLiteral("Taper Inches Per Foot"));
    // The nested row makes the difference of the two diameters the numerator: ends of 2 and 1.5
    // over a length of 6 stand for 12 X 0.5 / 6 = 1.
    SetTemplateLayout(FormulaRow({
        QuantityBox(QStringLiteral("Taper Inches Per Foot"), MakeResult()),
        FormulaText(QStringLiteral("= 12 X")),
        Fraction(FormulaRow({
                     QuantityBox(QStringLiteral("Diameter - Large End"), MakeInput(1891)),
                     FormulaText(QStringLiteral("-")),
                     QuantityBox(QStringLiteral("Diameter - Small End"), MakeInput(1892)),
                 }),
                 QuantityBox(QStringLiteral("Length of Taper - Inches"), MakeInput(1893))),
    }));
}

double CSolverTaper::Evaluate(std::span<const double> in) const
{
    return TaperPerFoot(in[0], in[1], in[2]);
}

// 1885 and 1886 are also used by the RPM window. Controls are looked up within their own window,
// so the ids need to be unique only there.
CSolverMillFeed::CSolverMillFeed()
    : CLiveSolver(220, {{1885, 0.0}, {1886, 1.0}, {1894, 0.0}, {1895, 0.0}}, 1896)
{
}

void CSolverMillFeed::CreateControls()
{
    setWindowTitle(QStringLiteral("Mill Feed"));
    // The RPM formula carried on by two factors: 764 revolutions with a chip load of 0.002 and 4
    // teeth stand for 764 X 0.008 = 6.112.
    SetTemplateLayout(FormulaRow({
        QuantityBox(QStringLiteral("Mill Feed"), MakeResult()),
        FormulaText(QStringLiteral("= 3.82  X")),
        Fraction(QuantityBox(QStringLiteral("Cutting Speed"), MakeInput(1885)),
                 QuantityBox(QStringLiteral("Diameter"), MakeInput(1886))),
        FormulaText(QStringLiteral("X")),
        QuantityBox(QStringLiteral("Chip Load"), MakeInput(1894)),
        FormulaText(QStringLiteral("X")),
        QuantityBox(QStringLiteral("# of Teeth on Cutter"), MakeInput(1895)),
    }));
}

double CSolverMillFeed::Evaluate(std::span<const double> in) const
{
    return MillFeed(in[0], in[1], in[2], in[3]);
}

CSolverSquare::CSolverSquare() : CLiveSolver(221, {{1898, 1.0}}, 1897) {}

void CSolverSquare::CreateControls()
{
    setWindowTitle(QStringLiteral("Square Diagonal"));
    // The side under the square's bottom edge, the diagonal across its middle.
    PlaceField(MakeInput(1898), 70, 127, 92);
    // The field spans x from 24 to 116, within the outline's sides at 20 and 120. These positions
    // are tied to the points of SquareSketch and have to move with them.
    PlaceField(MakeResult(), 70, 58, 92);
    // Comes after the fields are made, because it also raises the pin above them.
    SetTemplateSize(QSize(164, 160));
}

double CSolverSquare::Evaluate(std::span<const double> in) const
{
    return SquareAcrossCorners(in[0]);
}

void CSolverSquare::paintEvent(QPaintEvent*)
{
    // Qt paints child widgets after their parent, so the result field covers the part of the
    // diagonal that runs beneath it.
    QPainter painter(this);
    PaintSketch(painter, SquareSketch());
}

CSolverHexagon::CSolverHexagon() : CLiveSolver(222, {{1898, 1.0}}, 1897) {}

void CSolverHexagon::CreateControls()
{
    setWindowTitle(QStringLiteral("Find Distance Across Hexagon"));
    // Across the flats beside the vertical line, across the corners above
    // the horizontal one.
    PlaceField(MakeInput(1898), 119, 128, 92);
    // The left edge is 119 - 46 = 73, just right of the vertical line at x = 65, and the top at 66
    // lies above the horizontal line at y = 94.
    PlaceField(MakeResult(), 119, 66, 92);
    SetTemplateSize(QSize(232, 194));
}

double CSolverHexagon::Evaluate(std::span<const double> in) const
{
    return HexagonAcrossCorners(in[0]);
}

void CSolverHexagon::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The sketch is not scaled, so it fits only the client size of 232 by 194 set in
    // CreateControls; a rolled-up window simply clips it.
    PaintSketch(painter, HexagonSketch());
}

// 1900 holds inches and 1899 millimetres in both converters, so input and result swap ids between
// this class and CSolverMM2Inches.
CSolverInches2MM::CSolverInches2MM() : CLiveSolver(223, {{1900, 1.0}}, 1899) {}

void CSolverInches2MM::CreateControls()
{
    setWindowTitle(QStringLiteral("Convert Inches to Millimeters"));
    // As the row reads, 1 inch stands for 1 / 0.03937, about 25.4 mm.
    SetTemplateLayout(FormulaRow({
        MakeResult(),
        FormulaText(QStringLiteral("mm = ")),
        MakeInput(1900),
        FormulaText(QStringLiteral("inches / 0.03937")),
    }));
}

double CSolverInches2MM::Evaluate(std::span<const double> in) const
{
    return InchesToMillimetres(in[0]);
}

CSolverMM2Inches::CSolverMM2Inches() : CLiveSolver(224, {{1899, 10.0}}, 1900) {}

void CSolverMM2Inches::CreateControls()
{
    setWindowTitle(QStringLiteral("Convert Millimeters to Inches"));
    // The same factor is multiplied here instead of divided by: 10 mm stand for 0.3937 inches.
    SetTemplateLayout(FormulaRow({
        MakeResult(),
        FormulaText(QStringLiteral("inches = ")),
        MakeInput(1899),
        FormulaText(QStringLiteral("mm * 0.03937")),
    }));
}

double CSolverMM2Inches::Evaluate(std::span<const double> in) const
{
    return MillimetresToInches(in[0]);
}

// Degrees, minutes and seconds are listed in the order in which DmsToDegrees receives them.
CSolverHMS2Degrees::CSolverHMS2Degrees() : CLiveSolver(225, {{1901, 90.0}, {1902, 0.0}, {1903, 0.0}}, 1904) {}

void CSolverHMS2Degrees::CreateControls()
{
    setWindowTitle(QStringLiteral("Convert D.M.S. to Degrees"));
    SetTemplateLayout(FormulaRow({
        MakeResult(),
        FormulaText(QStringLiteral("degrees =")),
        QuantityBox(QStringLiteral("Degrees"), MakeInput(1901)),
        QuantityBox(QStringLiteral("Minutes"), MakeInput(1902)),
        QuantityBox(QStringLiteral("Seconds"), MakeInput(1903)),
    }));
}

double CSolverHMS2Degrees::Evaluate(std::span<const double> in) const
{
    return DmsToDegrees(in[0], in[1], in[2]);
}

}  // namespace ovra
