/*
 * Turns mouse and window events into calls on state_ and paints the strip cell that state_ names.
 * The handlers change the state and ask for a repaint; drawing happens in paintEvent alone. A
 * release inside the button ends in SendCommand, which calls the target directly. SetBitmap should
 * come before Create, since Create loads the strip by the stored id and sizes the button to it.
 */
#include "editor/calculators/base/push_pin_button.h"

#include "editor/calculators/base/command_target.h"
#include "editor/calculators/base/push_pin_strip.h"
#include "platform/ui/dialog_controls.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

#include <algorithm>

namespace ovra {

CPushPinButton::CPushPinButton(QWidget* parent) : QAbstractButton(parent)
{
    // A click on the pin leaves the keyboard focus in the field being edited.
    setFocusPolicy(Qt::NoFocus);
    // Moves without a pressed button show the hot image.
    setMouseTracking(true);
    // A button placed by a layout sizes itself once the layout is set up.
    QTimer::singleShot(0, this, &CPushPinButton::SizeToBitmap);
}

void CPushPinButton::Create(const QRect& rect, QWidget* parent, int control_id)
{
    // The geometry counts in the parent's coordinates, so the parent is set first. setParent also
    // hides a widget, hence the show() further down.
    setParent(parent);
    setGeometry(rect);
    control_id_ = control_id;
    SetControlId(this, control_id);
    setText({});
    show();
    ReloadBitmap();
}

void CPushPinButton::SetBitmap(int bitmap_id, bool push_pin, QWidget* notify)
{
    m_nBitmapId = bitmap_id;
    state_.SetPushPin(push_pin);
    m_pNotifyWnd = notify;
    // Only the picture changes here; the size follows with SizeToBitmap or ReloadBitmap.
    LoadStrip();
}

void CPushPinButton::ReloadBitmap()
{
    LoadStrip();
    SizeToBitmap();
    if (parentWidget() != nullptr)
        parentWidget()->update(m_rectInParent);
    update();
}

void CPushPinButton::LoadStrip()
{
    // The palette is read at this moment, so a later colour change shows only after another load.
    m_bitmap = LoadButtonStrip(m_nBitmapId, palette());
}

void CPushPinButton::SizeToBitmap()
{
    const PinCellSize cell = PushPinCellSize(m_bitmap.width(), m_bitmap.height(), state_.Frames(), m_nBitmapId != 0);
    const QPoint origin = parentWidget() != nullptr ? mapToParent(QPoint(0, 0)) : QPoint(0, 0);
    // Must be computed before setFixedSize replaces the old size. A button of 75 by 23 shrinking
    // to a 20 by 19 cell gives 75 by 23, so the parent also repaints the area set free.
    m_rectInParent = QRect(origin, QSize(std::max(cell.width, width()), std::max(cell.height, height())));
    setFixedSize(cell.width, cell.height);
}

QSize CPushPinButton::sizeHint() const
{
    const PinCellSize cell = PushPinCellSize(m_bitmap.width(), m_bitmap.height(), state_.Frames(), m_nBitmapId != 0);
    return {cell.width, cell.height};
}

void CPushPinButton::SetPinned(bool pinned)
{
    state_.SetPinned(pinned);
    update();
}

void CPushPinButton::paintEvent(QPaintEvent*)
{
    // Switching a pinned button to plain mode leaves image 3 or 4 with only three frames; nothing
    // is drawn then, nor without a strip.
    if (m_bitmap.isNull() || state_.Image() >= state_.Frames())
        return;
    const PinCellSize cell = PushPinCellSize(m_bitmap.width(), m_bitmap.height(), state_.Frames(), m_nBitmapId != 0);
    QPainter painter(this);
    // With cells 20 wide, image 4 is cut from the strip at x = 80.
    painter.drawPixmap(QPoint(0, 0), m_bitmap, QRect(cell.width * state_.Image(), 0, cell.width, m_bitmap.height()));
}

void CPushPinButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        // Ignoring the event lets it travel on to the parent.
        event->ignore();
        return;
    }
    // The base class handler is not called, so clicks do not arrive through the clicked() signal
    // but through SendCommand.
    state_.Press();
    update();
}

void CPushPinButton::mouseMoveEvent(QMouseEvent* event)
{
    // Qt's own hover tracking delivers the leave event; the flag only
    // records that one is due.
    state_.Move(rect().contains(event->position().toPoint()));
    update();
}

void CPushPinButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    const bool send = state_.Release(rect().contains(event->position().toPoint()));
    update();
    // Sent after the state has changed, so the target already reads the new pin from IsPinned().
    if (send)
        SendCommand();
}

void CPushPinButton::leaveEvent(QEvent* event)
{
    state_.Leave();
    update();
    QAbstractButton::leaveEvent(event);
}

void CPushPinButton::hideEvent(QHideEvent* event)
{
    LoseCapture();
    QAbstractButton::hideEvent(event);
}

void CPushPinButton::changeEvent(QEvent* event)
{
    // The event comes on gaining activation too; only the loss matters.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow())
        LoseCapture();
    QAbstractButton::changeEvent(event);
}

void CPushPinButton::LoseCapture()
{
    if (!state_.IsDown())
        return;
    // Clears the pressed flag only; the image stays until a later event changes it.
    state_.CaptureLost();
    update();
}

void CPushPinButton::SendCommand()
{
    // The QPointer turns null when the notify window is destroyed, and the command then goes to
    // the parent.
    QWidget* target = m_pNotifyWnd != nullptr ? m_pNotifyWnd.data() : parentWidget();
    // A target that is null or no CommandTarget receives nothing.
    if (auto* commands = dynamic_cast<CommandTarget*>(target))
        commands->OnCommand(control_id_);
}

}  // namespace ovra
