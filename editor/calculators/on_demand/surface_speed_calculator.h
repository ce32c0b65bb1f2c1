#pragma once

#include "editor/calculators/base/solver.h"

#include <array>

namespace ovra {

// "RPM/Diameter/Surface speed" (template 139): fill two of RPM 1441, DIA
// 1442 and the surface speed in inch/sec 1443 or feet/min 1444, press
// "Calculate" (1440) and the other fields are written; "Clear" (1445)
// empties all four. A refusal is a message box and changes no field.
class CSurface final : public CSolver {
    Q_OBJECT

public:
    static constexpr std::array<int, 4> kFieldIds = {1441, 1442, 1443, 1444};
    static constexpr int kCalculateId = 1440;
    static constexpr int kClearId = 1445;

    CSurface();

    void OnCalculate();
    void OnClear();

protected:
    void CreateControls() override;
};

}  // namespace ovra
