#pragma once

#include <QDialog>

#include <optional>

namespace ovra {

class TextEditView;

// "Cycle time" (template 142): the rapid traverse rate, the average tool
// change time and mill or lathe. "Continue" checks the two numbers (the
// framework's texts: "Enter a number." or "Enter a number between %1 and
// %2."; the dialog stays open on a bad one), estimates the view's program,
// closes and shows "Cycle time: h:mm:ss". Cancel, Esc and the close box take
// the values too and close only when they are good. The values last as long
// as the dialog, which lives as long as its view.
class TextEditCycleTimeDialog : public QDialog {
    Q_OBJECT

public:
    static constexpr int kTemplateId = 142;
    static constexpr int kToolChangeTime = 1450;   // seconds, 0-100
    static constexpr int kRapidRate = 1451;        // units per minute, 1-10000
    static constexpr int kMill = 1452;
    static constexpr int kLathe = 1453;

    explicit TextEditCycleTimeDialog(TextEditView* view);

    double m_RapidRate = 1000.0;
    double m_ToolChangeTime = 0.0;
    int m_MachineKind = 0;   // 0 mill, 1 lathe

    void setVisible(bool visible) override;
    void accept() override;   // "Continue"
    void reject() override;   // "Cancel"

private:
    // Members to controls.
    void ShowValues();
    // Controls to members; false (message shown, focus on the field) when a
    // number is bad.
    bool TakeValues();
    std::optional<double> ExchangeDouble(int id, double minimum, double maximum);

    TextEditView* m_View;
};

}  // namespace ovra
