#pragma once

#include <QDialog>
#include <QString>

namespace ovra {

// "New Part Number" (template 151): a plain form of six texts. The caller
// fills them, the dialog shows them (the two labels replace the template's
// own) and OK hands the edited texts back exactly as typed; Cancel leaves
// them as the caller set them. No checks: the caller decides what the texts
// mean.
class CNewPartNo : public QDialog {
    Q_OBJECT

public:
    static constexpr int kTemplateId = 151;
    static constexpr int kPartNumber = 1495;
    static constexpr int kMinimum = 1496;
    static constexpr int kMaximum = 1497;
    static constexpr int kMinimumLabel = 1498;
    static constexpr int kMaximumLabel = 1499;
    static constexpr int kMultiplier = 1510;

    explicit CNewPartNo(QWidget* parent = nullptr);

    QString m_PartNumber;
    QString m_MinimumText;
    QString m_MaximumText;
    QString m_MinimumLabel;
    QString m_MaximumLabel;
    QString m_MultiplierText;

    void setVisible(bool visible) override;
    void accept() override;

private:
    // The texts into the controls (`to_controls`) or back.
    void DoDataExchange(bool to_controls);

    bool initialized_ = false;
};

}  // namespace ovra
