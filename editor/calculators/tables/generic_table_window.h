#pragma once

#include "editor/calculators/base/solver.h"

#include <QString>

namespace ovra {

// A reference table (template 230, caption "Table"): the text m_strTable in
// a read-only, fixed-pitch text box (1905) that can be selected and copied,
// with the push pin. The window sizes itself to the text when it is made;
// the text must be set before Create() and the caption after it.
class CSolverGenericTable final : public CSolver {
    Q_OBJECT

public:
    static constexpr int kTextId = 1905;

    explicit CSolverGenericTable(QWidget* parent = nullptr);

    QString m_strTable;

protected:
    void CreateControls() override;
    void OnInitDialog() override;
};

}  // namespace ovra
