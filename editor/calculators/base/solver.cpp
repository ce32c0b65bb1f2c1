/*
 * Runs the life of a calculator window: building it, moving numbers in and out of its fields,
 * keeping it on top and rolling it up and down. The watch timer reports where the pointer is to
 * roll_, whose answer starts one of the two roll timers; their ticks then ask roll_ for heights
 * and apply them until it says stop. The full size recorded during creation is what both rolls
 * work from, so it has to be taken while the window is unrolled. Derived classes supply the
 * controls and values through virtual functions that Create calls.
 */
#include "editor/calculators/base/solver.h"

#include "editor/calculators/base/push_pin_strip.h"
#include "editor/calculators/base/solver_text.h"
#include "platform/ui/dialog_controls.h"

#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QBoxLayout>
#include <QStyle>
#include <QTimer>

#include <algorithm>

namespace ovra {
namespace {

// The gap around the pin in the top-right corner.
constexpr int kPinMargin = 4;

}  // namespace

// The timers are children of the window, so Qt deletes them with it. They are connected here but
// stay idle until OnCreate starts the watch.
CSolver::CSolver(int template_id, QWidget* parent)
    : QDialog(parent),
      template_id_(template_id),
      watch_timer_(new QTimer(this)),
      roll_up_timer_(new QTimer(this)),
      roll_down_timer_(new QTimer(this))
{
    // A calculator left open never keeps the program running once the main
    // window has closed.
    setAttribute(Qt::WA_QuitOnClose, false);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    m_pinButton.SetBitmap(kPushPinBitmapId, true, nullptr);
    m_pinButton.Create(QRect(0, 0, kPushPinCellWidth, kPushPinCellHeight), this, kPinId);
    connect(watch_timer_, &QTimer::timeout, this, [this] { OnTimer(SolverRoll::kWatchTimer); });
    connect(roll_up_timer_, &QTimer::timeout, this, [this] { OnTimer(SolverRoll::kRollUpTimer); });
    connect(roll_down_timer_, &QTimer::timeout, this, [this] { OnTimer(SolverRoll::kRollDownTimer); });
}

CSolver::~CSolver() = default;

// Kept out of the constructor because it calls virtual functions of the derived class, which are
// not reachable while the base is being constructed.
void CSolver::Create()
{
    if (created_)
        return;
    // Set before the hooks run, so a call to Create from inside one of them returns at once.
    created_ = true;
    CreateControls();
    OnCreate();
    OnInitDialog();
}

// The caption is measured first because RememberFullSize builds the roll heights from it.
// OnInitDialog runs later, so a window that resizes itself there has to call RememberFullSize
// again.
void CSolver::OnCreate()
{
    caption_at_create_ = CaptionHeight();
    RememberFullSize();
    SetStaysOnTop(true);
    StartTimer(watch_timer_, SolverRoll::kWatchPeriodMs);
}

void CSolver::RememberFullSize()
{
    m_rectCreate = size();
    m_rectRestore = size();
    // A fresh SolverRoll also resets the state to unrolled and disarmed. With a 30-pixel caption
    // and a client height of 200 it gets 35 and 230.
    roll_ = SolverRoll(caption_at_create_ + 5, m_rectCreate.height() + caption_at_create_);
}

void CSolver::SetTemplateLayout(QLayout* body)
{
    auto* root = new QVBoxLayout(this);
    // The layout must not force a minimum size on the window, since rolling up shrinks it far
    // below what the controls need.
    root->setSizeConstraint(QLayout::SetNoConstraint);
    // The top margin is the pin's band: 19 + 2 * 4 = 27 pixels.
    root->setContentsMargins(9, kPushPinCellHeight + 2 * kPinMargin, 9, 9);
    root->addLayout(body);
    SetTemplateSize(root->sizeHint());
}

void CSolver::SetTemplateSize(const QSize& size)
{
    setFixedSize(size);
    PlacePin();
}

// Raising the pin keeps it above controls that were created after it.
void CSolver::PlacePin()
{
    m_pinButton.move(width() - m_pinButton.width() - kPinMargin, kPinMargin);
    m_pinButton.raise();
}

void CSolver::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // The window only changes its height (rolling); the pin stays put.
    if (m_pinButton.x() + m_pinButton.width() > width())
        PlacePin();
}

// Values live only as text, so precision beyond six decimals is lost: 0.12345678 is read back by
// GetValue as 0.123457.
void CSolver::SetValue(int control_id, double value)
{
    SetControlText(FindControl(this, control_id), QString::fromStdString(FormatSixDecimals(value)));
}

double CSolver::GetValue(int control_id) const
{
    return ReadLeadingDouble(ControlText(FindControl(this, control_id)).toStdString());
}

void CSolver::OnCommand(int control_id)
{
    switch (control_id) {
    case kPinId:
        OnPinButton();
        break;
    case kOkId:
        OnOkCommand();
        break;
    case kCancelId:
        OnCancelCommand();
        break;
    default:
        break;
    }
}

void CSolver::OnPinButton()
{
    SetStaysOnTop(m_pinButton.IsPinned());
}

void CSolver::OnCancelCommand()
{
    // A modeless dialog's cancel hides it; the window and its values stay.
    reject();
}

// Empty on purpose of the command path: Enter ends here and leaves the window open unless a
// derived class overrides it.
void CSolver::OnOkCommand()
{
}

bool CSolver::StaysOnTop() const
{
    return windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

void CSolver::SetStaysOnTop(bool on_top)
{
    if (StaysOnTop() == on_top)
        return;
    // Visibility and position are read before the flag changes, because the change hides the
    // window. A window that was hidden stays hidden, so OnCreate can set the flag without showing
    // anything.
    const bool visible = isVisible();
    const QPoint position = pos();
    // Qt hides a window whose flags change; it comes back where it was.
    setWindowFlag(Qt::WindowStaysOnTopHint, on_top);
    if (visible) {
        move(position);
        show();
    }
}

void CSolver::OnTimer(int timer_id)
{
    switch (timer_id) {
    case SolverRoll::kWatchTimer:
        switch (roll_.Watch(PointerInside(), m_pinButton.IsPinned())) {
        case SolverRoll::Start::roll_up:
            StartTimer(roll_up_timer_, SolverRoll::kRollUpPeriodMs);
            break;
        case SolverRoll::Start::roll_down:
            StartTimer(roll_down_timer_, SolverRoll::kRollDownPeriodMs);
            break;
        case SolverRoll::Start::none:
            break;
        }
        break;
    case SolverRoll::kRollUpTimer: {
        const SolverRoll::Tick tick = roll_.RollUpTick();
        // A tick carries either a height or a stop: the last tick of a roll changes no height, it
        // only ends the timer.
        if (tick.height)
            ApplyRollHeight(*tick.height);
        if (tick.stop)
            roll_up_timer_->stop();
        break;
    }
    case SolverRoll::kRollDownTimer: {
        const SolverRoll::Tick tick = roll_.RollDownTick();
        if (tick.height)
            ApplyRollHeight(*tick.height);
        if (tick.stop)
            roll_down_timer_->stop();
        // Needed because the last roll-down height overshoots: with the numbers 35 and 230 it is
        // 265, which less the 30-pixel caption gives a client height of 235 instead of 200.
        if (tick.restore_full_size)
            setFixedSize(m_rectRestore);
        break;
    }
    default:
        break;
    }
}

bool CSolver::IsTimerRunning(int timer_id) const
{
    switch (timer_id) {
    case SolverRoll::kWatchTimer:
        return watch_timer_->isActive();
    case SolverRoll::kRollUpTimer:
        return roll_up_timer_->isActive();
    case SolverRoll::kRollDownTimer:
        return roll_down_timer_->isActive();
    default:
        return false;
    }
}

void CSolver::StartTimer(QTimer* timer, int period_ms)
{
    timer->setTimerType(Qt::PreciseTimer);
    timer->start(period_ms);
}

// A rolled-up window of 35 pixels with a 30-pixel caption keeps 5 client pixels; the lower bound
// of 1 keeps the height positive.
void CSolver::ApplyRollHeight(int window_height)
{
    // The roll works on whole-window heights; Qt sizes the client area
    // below the caption.
    setFixedSize(m_rectRestore.width(), std::max(1, window_height - caption_at_create_));
}

int CSolver::CaptionHeight() const
{
    // The frame geometry includes the window manager's caption and the plain geometry does not.
    // The difference is zero while there is no frame, and then the style's metric stands in.
    const int frame_top = geometry().top() - frameGeometry().top();
    if (frame_top > 0)
        return frame_top;
    return style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this);
}

bool CSolver::PointerInside() const
{
    // Wayland tells a window nothing of the pointer outside it: the watch
    // counts the pointer as inside, so nothing rolls up on a guess.
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return true;
    const QPoint global = pointer_source_ ? pointer_source_() : QCursor::pos();
    const QPoint local = mapFromGlobal(global);
    // The area reaches above the client area, so with a 30-pixel caption a pointer at y = -35
    // still counts as inside and one at -36 does not.
    return MouseInsideWatchArea(local.x(), local.y(), width(), height(), CaptionHeight() + 5);
}

void CSolver::keyPressEvent(QKeyEvent* event)
{
    // The keypad's Enter key carries the keypad modifier, so that one is ignored; with Shift, Ctrl
    // or Alt held the key goes on to QDialog.
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (plain && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        // Handling Enter here keeps it from QDialog, which would otherwise click a default button.
        OnCommand(kOkId);
        event->accept();
        return;
    }
    if (plain && event->key() == Qt::Key_Escape) {
        OnCommand(kCancelId);
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

}  // namespace ovra
