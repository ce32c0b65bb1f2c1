#pragma once

#include "editor/calculators/base/solver.h"

#include <QString>

#include <array>

namespace ovra {

// "Right Angle Triangle" (template 132): fill two of the sides A 1409, B
// 1412, C 1413 and the angles a 1414, b 1415, press "Calculate" (1416) and
// all five fields are written; "Clear" (1417) empties them. A refusal is a
// message box and changes no field. The triangle's sketch is painted scaled
// to the window.
class CTriangle final : public CSolver {
    Q_OBJECT

public:
    static constexpr std::array<int, 5> kFieldIds = {1409, 1412, 1413, 1414, 1415};
    static constexpr int kCalculateId = 1416;
    static constexpr int kClearId = 1417;

    CTriangle();

    void OnCalculate();
    void OnClear();

    // The last texts of the five fields, kept in field order (A, B, C, a, b).
    std::array<QString, 5> m_strFields;

protected:
    void CreateControls() override;
    void OnInitDialog() override;
    void paintEvent(QPaintEvent* event) override;

private:
    void PlaceSketchLabels();
};

}  // namespace ovra
