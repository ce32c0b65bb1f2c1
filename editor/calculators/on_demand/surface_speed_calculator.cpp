/*
 * Connects four text fields to SolveSurfaceSpeed: Calculate reads them all, and the solver decides
 * from which ones are empty what has to be computed. Only the computed fields are written back,
 * and Clear empties everything for a new problem. The order of kFieldIds is the order of the
 * solver's inputs and outputs, so one index serves both sides.
 */
#include "editor/calculators/on_demand/surface_speed_calculator.h"

#include "editor/calculators/on_demand/calculator_form.h"
#include "editor/calculators/on_demand/surface_speed_solver.h"
#include "platform/ui/dialog_controls.h"
#include "platform/ui/message_box.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

#include <string>

namespace ovra {

CSurface::CSurface() : CSolver(139) {}

void CSurface::CreateControls()
{
    setWindowTitle(QStringLiteral("RPM/Diameter/Surface speed"));

    auto* rows = new QFormLayout;
    // Captions are tied to positions in kFieldIds; reordering that array without these rows would
    // put values under the wrong caption.
    rows->addRow(QStringLiteral("RPM"), MakeCalculatorField(this, kFieldIds[0]));
    rows->addRow(QStringLiteral("DIA [inch]"), MakeCalculatorField(this, kFieldIds[1]));
    auto* speed = new QGroupBox(QStringLiteral("Surface speed"));
    auto* speed_rows = new QFormLayout(speed);
    speed_rows->addRow(QStringLiteral("[inch/sec]"), MakeCalculatorField(this, kFieldIds[2]));
    speed_rows->addRow(QStringLiteral("[feet/min]"), MakeCalculatorField(this, kFieldIds[3]));

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(MakeCalculatorButton(this, kCalculateId, QStringLiteral("Calculate")));
    buttons->addWidget(MakeCalculatorButton(this, kClearId, QStringLiteral("Clear")));
    connect(FindControl<QPushButton>(this, kCalculateId), &QPushButton::clicked, this, &CSurface::OnCalculate);
    connect(FindControl<QPushButton>(this, kClearId), &QPushButton::clicked, this, &CSurface::OnClear);

    auto* body = new QVBoxLayout;
    body->addLayout(rows);
    body->addWidget(speed);
    body->addLayout(buttons);
    SetTemplateLayout(body);
}

void CSurface::OnCalculate()
{
    // The solver takes string views, so this array owns the text until the call returns.
    std::array<std::string, kSurfaceFields> texts;
    for (std::size_t i = 0; i < kFieldIds.size(); ++i)
        texts[i] = ControlText(FindControl(this, kFieldIds[i])).toStdString();
    const SurfaceSpeedResult result = SolveSurfaceSpeed({texts[0], texts[1], texts[2], texts[3]});
    if (!result.Solved()) {
        ShowMessageBox(QString::fromStdString(result.message), MessageButtons::Ok, MessageIcon::Warning, this);
        return;
    }
    for (std::size_t i = 0; i < kFieldIds.size(); ++i) {
        // A field without a value was given by the user and keeps its exact text. After a success
        // all four fields are filled, and four given values are refused, so two must be emptied
        // before the next Calculate.
        if (result.fields[i])
            SetControlText(FindControl(this, kFieldIds[i]), QString::fromStdString(*result.fields[i]));
    }
}

void CSurface::OnClear()
{
    // Empty text, not "0", is what the solver takes as not given; a zero would be refused as too
    // small.
    for (const int id : kFieldIds)
        SetControlText(FindControl(this, id), QString());
}

}  // namespace ovra
