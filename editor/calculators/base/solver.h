#pragma once

#include "editor/calculators/base/command_target.h"
#include "editor/calculators/base/push_pin_button.h"
#include "editor/calculators/base/solver_roll.h"

#include <QDialog>
#include <QSize>

#include <functional>

class QLayout;
class QTimer;

namespace ovra {

// The base of every calculator and reference-table window: a modeless
// top-level dialog that floats above the other windows, with the push pin
// (control 1883) in its top-right corner.
//
// Made as the framework makes a dialog: construct, then Create(), which
// builds the controls (CreateControls), runs OnCreate and then OnInitDialog.
// A new window stays on top with its pin unpinned; the pin switches staying
// on top. A pinned window rolls up to its caption when the mouse has been
// seen outside it twice by the 300-ms watch, and rolls down when the mouse
// comes back over it. Enter does nothing; Escape, the close button and Close
// only hide the window, so it keeps its values until it is shown again.
//
// Staying on top is Qt::WindowStaysOnTopHint (the window is shown again
// after a change, as Qt requires); the roll-up needs the pointer's global
// position, which Wayland does not give a window, so there the watch never
// sees the mouse leave and no window rolls up.
class CSolver : public QDialog, public CommandTarget {
    Q_OBJECT

public:
    static constexpr int kPinId = 1883;
    static constexpr int kOkId = 1;
    static constexpr int kCancelId = 2;

    explicit CSolver(int template_id, QWidget* parent = nullptr);
    ~CSolver() override;

    // Builds the window; once only.
    void Create();
    bool IsCreated() const { return created_; }

    int TemplateId() const { return template_id_; }

    // The text of the control, "{:f}" of the value.
    void SetValue(int control_id, double value);
    // The leading number of the control's text as strtod reads it; 0 when
    // the text does not start with a number or the control is missing.
    double GetValue(int control_id) const;

    // The commands of the dialog: 1883 the pin, 1 OK, 2 Cancel.
    void OnCommand(int control_id) override;
    void OnPinButton();
    virtual void OnCancelCommand();
    virtual void OnOkCommand();

    // Timers 3000 (the watch), 1000 (roll up) and 2000 (roll down).
    void OnTimer(int timer_id);
    bool IsTimerRunning(int timer_id) const;

    CPushPinButton& PinButton() { return m_pinButton; }
    const SolverRoll& Roll() const { return roll_; }
    bool IsRolledUp() const { return roll_.IsRolledUp(); }
    bool StaysOnTop() const;
    // The client size the window rolls down to.
    QSize FullSize() const { return m_rectRestore; }

    // Where the watch reads the mouse, in global coordinates (tests replace
    // the pointer).
    void SetPointerSource(std::function<QPoint()> source) { pointer_source_ = std::move(source); }

protected:
    // Builds the template's controls (the pin exists already).
    virtual void CreateControls() = 0;
    // Sets up the values once the controls exist.
    virtual void OnInitDialog() {}

    // Lays out a template: `body` below a band that holds the pin, the
    // window's fixed size taken from the layout.
    void SetTemplateLayout(QLayout* body);
    // A window placed by hand: its fixed client size.
    void SetTemplateSize(const QSize& size);
    // Takes the window's current size as its full size (creation stores it;
    // a window that sizes itself in OnInitDialog stores it again).
    void RememberFullSize();
    // Puts the pin in the top-right corner of the client area.
    void PlacePin();

    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void OnCreate();
    void SetStaysOnTop(bool on_top);
    void ApplyRollHeight(int window_height);
    void StartTimer(QTimer* timer, int period_ms);
    // The caption's height: the window manager's frame when it shows one,
    // else the style's title bar.
    int CaptionHeight() const;
    bool PointerInside() const;

    CPushPinButton m_pinButton;
    SolverRoll roll_;
    QSize m_rectCreate;   // the full client size at creation
    QSize m_rectRestore;  // the size rolled down to
    int caption_at_create_ = 0;
    int template_id_;
    bool created_ = false;
    QTimer* watch_timer_;
    QTimer* roll_up_timer_;
    QTimer* roll_down_timer_;
    std::function<QPoint()> pointer_source_;
};

}  // namespace ovra
