#pragma once

#include "editor/calculators/base/solver.h"

namespace ovra {

// "Bolt hole circle" (template 137): the centre X 1432 and Y 1433, the
// radius 1436, the number of holes 1434 and the first hole's clockwise
// position 1435; "Calculate" (1431) lists the holes' coordinates in the list
// 1437, "Copy" (1430) puts the list on the clipboard, each line ended by
// CR LF. A refusal is a message box and changes nothing. Opens centred on
// the screen with a circle of four holes of radius 10 filled in.
class CBoltHole final : public CSolver {
    Q_OBJECT

public:
    static constexpr int kXId = 1432;
    static constexpr int kYId = 1433;
    static constexpr int kHolesId = 1434;
    static constexpr int kFirstId = 1435;
    static constexpr int kRadiusId = 1436;
    static constexpr int kListId = 1437;
    static constexpr int kCalculateId = 1431;
    static constexpr int kCopyId = 1430;

    CBoltHole();

    void OnCalculate();
    void OnCopy();

protected:
    void CreateControls() override;
    void OnInitDialog() override;
};

}  // namespace ovra
