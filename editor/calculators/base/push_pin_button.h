#pragma once

#include "editor/calculators/base/push_pin_state.h"

#include <QAbstractButton>
#include <QPixmap>
#include <QPointer>
#include <QRect>

namespace ovra {

// The owner-drawn push-pin button: it draws one cell of an image strip (six
// images in push-pin mode, three in plain mode) and follows PushPinState on
// every mouse event. A click (press and release on the button) toggles the
// pin and sends the button's command to the notify window, or to the parent
// when there is none; the window must be a CommandTarget to hear it.
//
// Qt captures the mouse for the widget between press and release on its
// own. Another window taking the capture shows up as the button's window
// losing activation, or the button being hidden, while pressed.
class CPushPinButton : public QAbstractButton {
    Q_OBJECT

public:
    explicit CPushPinButton(QWidget* parent = nullptr);

    // A visible child button at `rect` in `parent` with the control id, no
    // text and no tab stop; loads the strip and sizes itself to one cell.
    void Create(const QRect& rect, QWidget* parent, int control_id);
    // The strip of `bitmap_id` in push-pin mode (six images) or plain mode
    // (three), and the window that hears the click (null: the parent).
    void SetBitmap(int bitmap_id, bool push_pin = true, QWidget* notify = nullptr);
    // Loads the strip again, sizes to one cell and repaints.
    void ReloadBitmap();
    // Sizes the button to one cell of the strip (20 by 19 for the push pin),
    // whatever size it had; it keeps its place.
    void SizeToBitmap();

    // Push-pin mode: shows the pinned or unpinned flat image. Plain mode:
    // nothing.
    void SetPinned(bool pinned);
    bool IsPinned() const { return state_.IsPinned(); }

    const PushPinState& State() const { return state_; }
    int ControlId() const { return control_id_; }
    // Old and new area together, in the parent's coordinates, after the last
    // sizing (repainted in the parent).
    QRect RectInParent() const { return m_rectInParent; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void LoadStrip();
    void SendCommand();
    void LoseCapture();

    PushPinState state_;
    QRect m_rectInParent;
    QPointer<QWidget> m_pNotifyWnd;
    int m_nBitmapId = 0;
    QPixmap m_bitmap;
    int control_id_ = 0;
};

}  // namespace ovra
