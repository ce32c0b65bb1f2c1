/*
 * Runs the right-triangle dialog: three sides and two angles go to SolveTriangle as text, and the
 * answer fills all five fields. m_strFields keeps a copy of the texts, which fills the fields when
 * the dialog is initialised. The drawing under the controls and its letter labels both come from
 * TriangleSketch at the dialog's size, which ties the labels to the lines. The dialog must
 * therefore have its final size before the labels are placed.
 */
#include "editor/calculators/on_demand/triangle_calculator.h"

#include "editor/calculators/base/sketch_painter.h"
#include "editor/calculators/on_demand/calculator_form.h"
#include "editor/calculators/on_demand/triangle_solver.h"
#include "platform/ui/dialog_controls.h"
#include "platform/ui/message_box.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

#include <cmath>
#include <string>

namespace ovra {

CTriangle::CTriangle() : CSolver(132) {}

void CTriangle::CreateControls()
{
    setWindowTitle(QStringLiteral("Right Angle Triangle"));

    auto* sides = new QGroupBox(QStringLiteral("Sides"));
    auto* side_rows = new QFormLayout(sides);
    side_rows->addRow(QStringLiteral("A"), MakeCalculatorField(this, kFieldIds[0]));
    side_rows->addRow(QStringLiteral("B"), MakeCalculatorField(this, kFieldIds[1]));
    side_rows->addRow(QStringLiteral("C"), MakeCalculatorField(this, kFieldIds[2]));

    auto* angles = new QGroupBox(QStringLiteral("Opposing angles"));
    auto* angle_rows = new QFormLayout(angles);
    angle_rows->addRow(QStringLiteral("a"), MakeCalculatorField(this, kFieldIds[3]));
    angle_rows->addRow(QStringLiteral("b"), MakeCalculatorField(this, kFieldIds[4]));
    angle_rows->addRow(new QLabel(QStringLiteral("c = 90")));

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(MakeCalculatorButton(this, kCalculateId, QStringLiteral("Calculate")));
    buttons->addWidget(MakeCalculatorButton(this, kClearId, QStringLiteral("Clear")));
    buttons->addStretch();
    connect(FindControl<QPushButton>(this, kCalculateId), &QPushButton::clicked, this, &CTriangle::OnCalculate);
    connect(FindControl<QPushButton>(this, kClearId), &QPushButton::clicked, this, &CTriangle::OnClear);

    auto* controls = new QHBoxLayout;
    // Top alignment keeps the two boxes at their natural height although they hold different
    // numbers of rows.
    controls->addWidget(sides, 0, Qt::AlignTop);
    controls->addWidget(angles, 0, Qt::AlignTop);
    controls->addLayout(buttons);
    auto* body = new QVBoxLayout;
    body->addLayout(controls);
    // The stretch takes up the height added below, so the controls stay at the top and clear of
    // the sketch.
    body->addStretch();
    SetTemplateLayout(body);

    // The sketch spans 55 % to 80 % of the height: below the controls.
    const int controls_bottom = size().height();
    // Solved backwards from the sketch's top edge: controls ending at 187 need 195 / 0.55 = 354.5,
    // rounded up to 355, and 55 % of 355 is 195, about 8 pixels below them.
    const int height = static_cast<int>(std::ceil((controls_bottom + 8) / 0.55));
    // This must come before the labels, which are positioned from the new width and height.
    SetTemplateSize(QSize(width(), height));
    PlaceSketchLabels();
}

// The names of the sides and angles beside the sketch: A the vertical leg,
// B the horizontal leg, C the hypotenuse, a the angle opposite A (bottom
// right, beside its corner), b the angle opposite B (top).
void CTriangle::PlaceSketchLabels()
{
    // The call matches the one in paintEvent, so the labels meet the drawn lines as long as the
    // size stays the same; they are placed once and do not follow a later resize.
    const std::vector<SketchStroke> sketch = TriangleSketch(width(), height());
    // Relies on the first stroke having at least three points, in the order right angle, end of
    // the horizontal leg, top of the vertical leg.
    const SketchPoint right_angle = sketch[0].points[0];
    const SketchPoint corner_a = sketch[0].points[1];
    const SketchPoint corner_b = sketch[0].points[2];
    const auto place = [this](const QString& text, int centre_x, int centre_y) {
        // The label belongs to the dialog but to no layout, so its position is not overridden.
        auto* label = new QLabel(text, this);
        // The label has to take its text's size first, because centring uses its width and height.
        label->adjustSize();
        label->move(centre_x - label->width() / 2, centre_y - label->height() / 2);
    };
    // With the right angle at 50, 300 and the top corner at height 200, "A" is centred at 40, 250,
    // halfway up the leg and 10 pixels to its left.
    place(QStringLiteral("A"), right_angle.x - 10, (right_angle.y + corner_b.y) / 2);
    place(QStringLiteral("B"), (right_angle.x + corner_a.x) / 2, right_angle.y + 10);
    place(QStringLiteral("C"), (corner_a.x + corner_b.x) / 2 + 6, (corner_a.y + corner_b.y) / 2 - 10);
    place(QStringLiteral("a"), corner_a.x + 10, corner_a.y - 6);
    place(QStringLiteral("b"), corner_b.x + 6, corner_b.y + 12);
}

void CTriangle::OnInitDialog()
{
    // Texts stored by an earlier Calculate on the same object come back here.
    for (std::size_t i = 0; i < kFieldIds.size(); ++i)
        SetControlText(FindControl(this, kFieldIds[i]), m_strFields[i]);
}

void CTriangle::OnCalculate()
{
    std::array<std::string, 5> texts;
    for (std::size_t i = 0; i < kFieldIds.size(); ++i) {
        // The texts are stored before solving, so a refused entry stays both in the field and in
        // m_strFields for correction.
        m_strFields[i] = ControlText(FindControl(this, kFieldIds[i]));
        texts[i] = m_strFields[i].toStdString();
    }
    const TriangleResult result = SolveTriangle({texts[0], texts[1], texts[2], texts[3], texts[4]});
    if (!result.Solved()) {
        ShowMessageBox(QString::fromStdString(result.message), MessageButtons::Ok, MessageIcon::Warning, this);
        return;
    }
    // All five fields are rewritten, so the ones the user typed also take the solver's text.
    for (std::size_t i = 0; i < kFieldIds.size(); ++i) {
        m_strFields[i] = QString::fromStdString(result.fields[i]);
        SetControlText(FindControl(this, kFieldIds[i]), m_strFields[i]);
    }
}

void CTriangle::OnClear()
{
    for (std::size_t i = 0; i < kFieldIds.size(); ++i) {
        // Member and field are emptied together; clearing only the field would let the old text
        // return at the next initialisation.
        m_strFields[i].clear();
        SetControlText(FindControl(this, kFieldIds[i]), QString());
    }
}

void CTriangle::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The strokes are computed afresh from the current size at each repaint, so no sketch is
    // cached.
    PaintSketch(painter, TriangleSketch(width(), height()));
}

}  // namespace ovra
