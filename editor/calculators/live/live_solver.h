#pragma once

#include "editor/calculators/base/solver.h"

#include <span>
#include <vector>

class QLineEdit;

namespace ovra {

// The base of the live formula calculators: every input field keeps its
// value as a double; any change of an input's text, typed or set, reads the
// field (its leading number, 0 when there is none) and recomputes the
// result field at once, written "{:f}". There is no button and no message.
class CLiveSolver : public CSolver {
    Q_OBJECT

public:
    struct Input {
        int control_id;
        double value;  // the default until the field changes
    };

    // The stored value of an input field; 0 for an unknown id.
    double StoredInput(int control_id) const;
    int ResultId() const { return result_id_; }

    // Evaluates the formula from the stored inputs into the result field.
    void Recalculate();

protected:
    CLiveSolver(int template_id, std::vector<Input> inputs, int result_id);

    // The formula over the stored inputs, in the order the constructor took.
    virtual double Evaluate(std::span<const double> inputs) const = 0;

    // Writes every stored input into its field, then shows the result.
    void OnInitDialog() override;

    // The template's fields: an input (centred, wired to its change handler)
    // and the read-only result.
    QLineEdit* MakeInput(int control_id);
    QLineEdit* MakeResult();

private:
    void OnInputChanged(std::size_t index);

    std::vector<Input> inputs_;
    std::vector<double> values_;
    int result_id_;
};

}  // namespace ovra
