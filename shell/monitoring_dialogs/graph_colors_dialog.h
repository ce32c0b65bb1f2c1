#pragma once

#include "machines/config/graph_color_settings.h"
#include "machines/states/machine_state_table.h"

#include <QDialog>

namespace ovra {

// "Setting Monitoring display/graph/pie colors" (template 164): the colours
// the monitoring displays use, shown read-only. The colours come from the
// servers, so every button, the gradient check box and OK are disabled;
// Cancel and Escape close it. The swatches stay enabled so their colour
// shows.
// Without Q_OBJECT: it declares no signals or slots, and moc cannot read the
// machine model's headers.
class CGraphColors : public QDialog {
public:
    static constexpr int kTemplateId = 164;
    static constexpr int kUseGradient = 1033;

    explicit CGraphColors(QWidget* parent = nullptr);

    GraphColorSettings m_GraphColors;
    MachineStateTable m_States;

    void setVisible(bool visible) override;

private:
    void OnInitDialog();

    bool initialized_ = false;
};

}  // namespace ovra
