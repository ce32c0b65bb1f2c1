#pragma once

#include "platform/ui/command_routing.h"

#include <QSize>
#include <QToolBar>

#include <functional>
#include <utility>
#include <vector>

class QComboBox;

namespace ovra {

// The child frame's "Plotting" toolbar: the animation buttons, the speed
// list in place of the tenth button, refresh, the 3D and 2D options, the
// planes and zoom to fit. Buttons come in the station's two sizes; the
// frame says which (message 32989).
class CToolBarHighColorPlot final : public QToolBar {
    Q_OBJECT

public:
    static constexpr int kControlId = 232;
    static constexpr int kSpeedComboId = 1906;
    static constexpr int kComboButtonIndex = 9;
    static constexpr int kComboHeight = 350;         // the open list's height
    static constexpr int kLargeComboWidth = 128;
    static constexpr int kSmallComboWidth = 64;
    static constexpr QSize kLargeButton{39, 38};
    static constexpr QSize kLargeImage{32, 32};
    static constexpr QSize kSmallButton{23, 21};
    static constexpr QSize kSmallImage{16, 15};

    explicit CToolBarHighColorPlot(QWidget* parent = nullptr);

    // The buttons' commands in order, 0 for a separator; the speed list
    // stands at kComboButtonIndex.
    static const std::vector<int>& ButtonLayout();

    void SetSmallButtons(bool small);
    bool SmallButtons() const { return m_Small; }

    QComboBox* SpeedCombo() const { return m_SpeedCombo; }
    // The widget that holds the list at its place in the row.
    QWidget* SpeedHolder() const { return m_SpeedHolder; }
    int SpeedValue() const { return m_SpeedValue; }
    QAction* ButtonAction(int command) const;

    // Enabled and checked states from `update` for every button.
    void UpdateButtons(const std::function<bool(int, CommandUiState&)>& update);

    // The list's entry (or a typed value) was chosen: the speed is taken
    // and sent on. Text that is no number is ignored; values are held to
    // 1..1000.
    void OnSpeedSelected(const QString& text);

signals:
    void commandTriggered(int command);
    // Message 34026 to the frame: the new speed.
    void speedSelected(int speed);

private:
    void AddSpeedCombo();
    void ApplyButtonSize();

    std::vector<std::pair<int, QAction*>> m_Buttons;
    QComboBox* m_SpeedCombo = nullptr;
    QWidget* m_SpeedHolder = nullptr;
    int m_SpeedValue = 1;
    bool m_Small = false;
};

}  // namespace ovra
