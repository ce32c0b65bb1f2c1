/*
 * Drives a calculator that recomputes on every edit: a field's text change stores that field's
 * number, the derived class's formula runs over all stored numbers, and the answer goes into a
 * read-only field. Inputs are matched to fields by control id, and their position in the list is
 * the formula's argument order. The fields must exist before the initial values are written.
 */
#include "editor/calculators/live/live_solver.h"

#include "editor/calculators/base/solver_text.h"
#include "platform/ui/dialog_controls.h"

#include <QFontMetrics>
#include <QLineEdit>

namespace ovra {
namespace {

// Room for "-0000.000000" and a little more.
void SetFieldWidth(QLineEdit* field)
{
    const QFontMetrics metrics(field->font());
    field->setMinimumWidth(metrics.horizontalAdvance(QStringLiteral("-00000.000000")) + 12);
}

}  // namespace

CLiveSolver::CLiveSolver(int template_id, std::vector<Input> inputs, int result_id)
    : CSolver(template_id), inputs_(std::move(inputs)), result_id_(result_id)
{
    // values_ runs parallel to inputs_: the same index names the same field in both, and inputs_
    // keeps the defaults.
    values_.reserve(inputs_.size());
    for (const Input& input : inputs_)
        values_.push_back(input.value);
}

double CLiveSolver::StoredInput(int control_id) const
{
    for (std::size_t i = 0; i < inputs_.size(); ++i) {
        if (inputs_[i].control_id == control_id)
            return values_[i];
    }
    return 0.0;
}

void CLiveSolver::OnInitDialog()
{
    // Each write fires the field's change handler, which reads it back.
    const std::vector<double> initial = values_;
    for (std::size_t i = 0; i < inputs_.size(); ++i)
        SetValue(inputs_[i].control_id, initial[i]);
    // Needed even after the writes above, since textChanged stays silent when a field already
    // holds the same text.
    Recalculate();
    // The user starts typing in the first input, not in the result.
    if (!inputs_.empty()) {
        if (QWidget* first = FindControl(this, inputs_.front().control_id))
            first->setFocus();
    }
}

void CLiveSolver::Recalculate()
{
    SetValue(result_id_, Evaluate(values_));
}

void CLiveSolver::OnInputChanged(std::size_t index)
{
    values_[index] = GetValue(inputs_[index].control_id);
    Recalculate();
}

QLineEdit* CLiveSolver::MakeInput(int control_id)
{
    auto* field = new QLineEdit(this);
    SetControlId(field, control_id);
    field->setAlignment(Qt::AlignCenter);
    SetFieldWidth(field);
    // The position is looked up once and captured by the handler; an id that is not among the
    // inputs gives a field that triggers nothing.
    for (std::size_t i = 0; i < inputs_.size(); ++i) {
        if (inputs_[i].control_id == control_id)
            connect(field, &QLineEdit::textChanged, this, [this, i] { OnInputChanged(i); });
    }
    return field;
}

QLineEdit* CLiveSolver::MakeResult()
{
    auto* field = new QLineEdit(this);
    SetControlId(field, result_id_);
    // Read-only stops typing but not writes from code, and no handler is connected here, so
    // showing a result cannot start another recomputation.
    field->setReadOnly(true);
    field->setAlignment(Qt::AlignCenter);
    SetFieldWidth(field);
    return field;
}

}  // namespace ovra
