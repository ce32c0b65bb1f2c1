// The editor view's caret, keyboard and mouse: the view turns Qt's events
// into the operations of text_edit_input.h and the document, then scrolls
// and repaints only what changed.
#include "editor/host/editor_host.h"
#include "editor/view/text_edit_input.h"
#include "editor/view/text_edit_view.h"
#include "editor/view/text_edit_view_geometry.h"
#include "platform/ui/drawing/canvas_widget.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QTimer>

#include <algorithm>
#include <cstdint>
#include <limits>

namespace ovra {

namespace {

// Input arrives as keys, mouse events or timer ticks and ends in AfterInput when it changes the
// document. The editing handlers copy the anchor, caret and text version first, change the
// document next and pass the copies on, because AfterInput compares old with new to choose what to
// repaint. PlaceCaret then computes the caret box from the final scroll position and shows the
// caret. Mouse selection also keeps the selection made at the press and the last pointer position,
// which moves and timer ticks reuse until the button is released.
int NavigationKeyCode(int qt_key)
{
    switch (qt_key) {
    case Qt::Key_PageUp: return kKeyPageUp;
    case Qt::Key_PageDown: return kKeyPageDown;
    case Qt::Key_End: return kKeyEnd;
    case Qt::Key_Home: return kKeyHome;
    case Qt::Key_Left: return kKeyLeft;
    case Qt::Key_Up: return kKeyUp;
    case Qt::Key_Right: return kKeyRight;
    case Qt::Key_Down: return kKeyDown;
    default: return 0;
    }
}

// Drops the other bits Qt can set, such as KeypadModifier. Without the mask, Enter on the numeric
// keypad would not compare equal to NoModifier and would not count as plain.
Qt::KeyboardModifiers EditingModifiers(const QKeyEvent& event)
{
    return event.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
}

// The command a key sends to the view itself; 0 for keys that are the
// frame's (Shift+Del is Cut, Alt+Backspace Undo, Ctrl+Insert Copy...).
int CommandOfKey(const QKeyEvent& event)
{
    const Qt::KeyboardModifiers modifiers = EditingModifiers(event);
    const bool plain = modifiers == Qt::NoModifier;
    switch (event.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return plain || modifiers == Qt::ShiftModifier ? kIdEditNewLine : 0;
    case Qt::Key_Escape: return plain ? kIdEditEscape : 0;
    case Qt::Key_Tab: return plain ? kIdEditTab : 0;
    // Qt reports Shift+Tab as Key_Backtab, usually with Shift still set, so the key is accepted
    // with or without that bit.
    case Qt::Key_Backtab: return (modifiers & ~Qt::ShiftModifier) == Qt::NoModifier ? kIdEditBackTab : 0;
    case Qt::Key_Backspace: return plain || modifiers == Qt::ShiftModifier ? kIdEditBackspace : 0;
    case Qt::Key_Delete: return plain ? kIdEditDeleteChar : 0;
    default: break;
    }
    // Ctrl+M is a typed carriage return, as on the station's first platform.
    if (event.text() == QStringLiteral("\r"))
        return kIdEditNewLine;
    return 0;
}

// Typed text: characters of 32 and above, without Ctrl or Alt alone held
// (those are shortcuts; both together are AltGr on some keyboards).
bool IsTypedText(const QKeyEvent& event)
{
    const Qt::KeyboardModifiers modifiers = EditingModifiers(event);
    const bool ctrl = modifiers & Qt::ControlModifier;
    const bool alt = modifiers & Qt::AltModifier;
    // With AltGr both flags are true, so they are equal and the text passes; Ctrl+A gives true and
    // false and is refused.
    if (ctrl != alt || (modifiers & Qt::MetaModifier))
        return false;
    const QString text = event.text();
    // Only the first UTF-16 unit is tested: a tab (9) fails, while a surrogate that begins a
    // character above U+FFFF passes. Control characters further on are dropped by OnTypeChar.
    return !text.isEmpty() && text.at(0).unicode() >= 32;
}

// The conversion to UTF-32 joins surrogate pairs, so an emoji becomes one OnTypeChar call and not
// two halves.
void TypeText(TextEditView& view, const QString& text)
{
    for (const char32_t character : text.toStdU32String())
        view.OnTypeChar(character);
}

}  // namespace

// --- caret -------------------------------------------------------------------------

void TextEditView::PlaceCaret(const TextPosition& position, bool gray)
{
    RepaintCaret();   // where it was
    caret_position_ = document_.ClampPosition(position);
    caret_gray_ = gray;
    // Restarts the blink in its visible half, so that a moving caret does not vanish while a key
    // is held down.
    blink_on_ = true;
    // The flash time covers a full on-and-off cycle, so the timer gets half of it: 1000 ms toggles
    // the caret every 500 ms. With a time of 0 or less the timer stops and the caret stays on.
    const int flash = QApplication::cursorFlashTime();
    if (flash > 0 && (m_HasFocus || gray))
        blink_timer_->start(flash / 2);
    else
        blink_timer_->stop();
    Measure([&](TextEditViewGeometry& geometry) {
        const Rect box = CaretRect(geometry, document_, caret_position_, m_Overwrite, m_TopLine, m_HorzOffset);
        caret_rect_ = box;
        // During a drag over the view the normal caret is hidden even with focus, and only a gray
        // one is shown. An empty box shows nothing.
        caret_shown_ = box.Width() > 0 && ((m_HasFocus && !m_DragOver) || (m_DragOver && gray));
    });
    RepaintCaret();   // where it is now
    ReportCaretPosition();
}

// Reports the document's caret and not caret_position_, so a gray caret placed elsewhere during a
// drag does not change the position shown by the host.
void TextEditView::ReportCaretPosition() const
{
    const TextPosition caret = document_.Caret();
    if (EditorHost* host = CurrentEditorHost())
        host->ShowCaretPosition(caret.line, caret.column);
}

// The caret's box depends on the mode, so it is placed again to get its new shape. Without focus
// this can wait, since focusInEvent places it anyway.
void TextEditView::SetOverwrite(bool overwrite)
{
    m_Overwrite = overwrite;
    if (m_HasFocus)
        PlaceCaret(document_.Caret());
}

void TextEditView::RepaintCaret()
{
    // An empty rectangle means that there is no caret area to refresh.
    if (caret_rect_.Width() > 0)
        TextArea()->repaint(caret_rect_.left, caret_rect_.top, caret_rect_.Width(), caret_rect_.Height());
}

void TextEditView::OnBlink()
{
    blink_on_ = !blink_on_;
    RepaintCaret();
}

void TextEditView::RepaintLines(std::size_t first, std::size_t last)
{
    // Lines as 64-bit rows relative to the top; only those in view repaint.
    constexpr std::size_t kFar = std::numeric_limits<std::int32_t>::max();
    const std::int64_t top = m_TopLine;
    // One row more than the whole lines, for the line cut off by the bottom edge.
    const std::int64_t rows = VisibleLineCount() + 1;
    // The limit is applied before the cast, so that a huge line number meaning "to the end" cannot
    // turn negative.
    const std::int64_t from = std::max<std::int64_t>(static_cast<std::int64_t>(std::min(first, kFar)), top);
    const std::int64_t to = std::min<std::int64_t>(static_cast<std::int64_t>(std::min(last, kFar)), top + rows - 1);
    if (from > to)
        return;
    const int height = LineHeight();
    TextArea()->repaint(0, static_cast<int>((from - top) * height), TextArea()->width(),
                        static_cast<int>((to - from + 1) * height));
}

// Picks the smallest repaint that suffices: the whole view when the text version changed, nothing
// more when EnsureVisible reports that it repainted, else the lines whose selection changed. The
// old values must come from before the document was touched.
void TextEditView::AfterInput(const TextPosition& old_anchor, const TextPosition& old_caret,
                              std::uint64_t old_version, bool ensure_visible)
{
    bool repainted = false;
    if (document_.TextVersion() != old_version) {
        UpdateScrollBars();
        if (ensure_visible)
            EnsureVisible(document_.Caret());
        // Needed whether or not EnsureVisible scrolled, which is why its result is ignored in this
        // branch.
        RepaintNow();
        repainted = true;
    } else if (ensure_visible) {
        repainted = EnsureVisible(document_.Caret());
    }
    if (!repainted) {
        const bool had_selection = old_anchor != old_caret;
        // With no selection before or after, no line changes its look, and PlaceCaret refreshes
        // the caret's old and new places by itself.
        if (had_selection || document_.HasSelection()) {
            for (const LineRange& span :
                 ChangedSelectionLines(old_anchor, old_caret, document_.Anchor(), document_.Caret()))
                RepaintLines(span.first, span.last);
        }
    }
    // Must follow the scrolling, because the caret's box is computed from m_TopLine and
    // m_HorzOffset.
    PlaceCaret(document_.Caret());
    document_.UpdateAllViews(this);
}

// --- keyboard ------------------------------------------------------------------------

void TextEditView::OnNavigationKey(int key, int modifiers)
{
    const TextPosition anchor = document_.Anchor();
    const TextPosition caret = document_.Caret();
    const std::uint64_t version = document_.TextVersion();
    NavigationOutcome outcome = NavigationOutcome::kIgnored;
    const int page = VisibleLineCount();
    Measure([&](TextEditViewGeometry& geometry) {
        outcome = ApplyNavigationKey(document_, geometry, key, modifiers, page);
    });
    switch (outcome) {
    case NavigationOutcome::kScrollUp: SetTopLine(static_cast<std::int64_t>(m_TopLine) - 1); return;
    case NavigationOutcome::kScrollDown: SetTopLine(static_cast<std::int64_t>(m_TopLine) + 1); return;
    case NavigationOutcome::kIgnored: return;
    case NavigationOutcome::kCaretMoved: break;
    }
    AfterInput(anchor, caret, version, true);
}

void TextEditView::OnTypeChar(char32_t character)
{
    // Control characters are not typed here; new line and tab come through OnEditorCommand.
    if (character < 32)
        return;
    const TextPosition anchor = document_.Anchor();
    const TextPosition caret = document_.Caret();
    const std::uint64_t version = document_.TextVersion();
    document_.TypeChar(character, m_Overwrite);
    AfterInput(anchor, caret, version, true);
}

// Returns false for a command that is not the view's, before anything is changed or repainted.
bool TextEditView::OnEditorCommand(int id)
{
    const TextPosition anchor = document_.Anchor();
    const TextPosition caret = document_.Caret();
    const std::uint64_t version = document_.TextVersion();
    switch (id) {
    case kIdEditDeleteChar: document_.DeleteChar(); break;
    // Goes straight to the document, since OnTypeChar would refuse a line feed (10).
    case kIdEditNewLine: document_.TypeChar(U'\n', m_Overwrite); break;
    case kIdEditBackspace: document_.Backspace(); break;
    case kIdEditTab: ApplyTab(document_, m_Overwrite); break;
    case kIdEditBackTab: ApplyBackTab(document_); break;
    // Drops the selection by moving the anchor to the caret; the caret stays where it is.
    case kIdEditEscape: document_.SetAnchor(document_.Caret()); break;
    default: return false;
    }
    AfterInput(anchor, caret, version, true);
    return true;
}

void TextEditView::OnNewLine() { OnEditorCommand(kIdEditNewLine); }
void TextEditView::OnEscape() { OnEditorCommand(kIdEditEscape); }
void TextEditView::OnTab() { OnEditorCommand(kIdEditTab); }
void TextEditView::OnBackTab() { OnEditorCommand(kIdEditBackTab); }
void TextEditView::OnBackspace() { OnEditorCommand(kIdEditBackspace); }
void TextEditView::OnDeleteChar() { OnEditorCommand(kIdEditDeleteChar); }

// Uses the same three tests as keyPressEvent. They must stay in step: a key claimed here but not
// handled there would be lost to the frame's shortcuts.
bool TextEditView::IsOwnKey(const QKeyEvent& event)
{
    return NavigationKeyCode(event.key()) != 0 || CommandOfKey(event) != 0 || IsTypedText(event);
}

bool TextEditView::event(QEvent* event)
{
    // The view's keys come before the frame's shortcuts; the other
    // accelerators (Cut, Copy, Paste, Undo...) stay the frame's.
    if (event->type() == QEvent::ShortcutOverride && IsOwnKey(*static_cast<QKeyEvent*>(event))) {
        // Accepting the override makes Qt deliver the key as an ordinary KeyPress instead of
        // firing a shortcut bound to it.
        event->accept();
        return true;
    }
    // Tab and Shift+Tab are editing keys here, not focus moves.
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            // Called directly because QWidget::event would try to move the focus before
            // keyPressEvent saw the key.
            keyPressEvent(key);
            return true;
        }
    }
    return QWidget::event(event);
}

// The first matching test wins. Navigation keys match with any modifiers, but only Shift and Ctrl
// are passed on, so Alt+Left acts as Left.
void TextEditView::keyPressEvent(QKeyEvent* event)
{
    if (const int key = NavigationKeyCode(event->key())) {
        const Qt::KeyboardModifiers modifiers = event->modifiers();
        OnNavigationKey(key, ((modifiers & Qt::ShiftModifier) ? kNavigationShift : 0) |
                                 ((modifiers & Qt::ControlModifier) ? kNavigationCtrl : 0));
        event->accept();
        return;
    }
    if (const int command = CommandOfKey(*event)) {
        OnEditorCommand(command);
        event->accept();
        return;
    }
    if (IsTypedText(*event)) {
        TypeText(*this, event->text());
        event->accept();
        return;
    }
    // Shift+F10 asks for the context menu as the menu key does (Qt turns
    // only the latter into a context-menu event).
    if (event->key() == Qt::Key_F10 && EditingModifiers(*event) == Qt::ShiftModifier) {
        OnContextMenu(QPoint(-1, -1));
        event->accept();
        return;
    }
    // The base class ignores the key, which lets Qt offer it to the parent widget.
    QWidget::keyPressEvent(event);
}

void TextEditView::inputMethodEvent(QInputMethodEvent* event)
{
    // Committed text arrives as typed characters, one undo record each.
    TypeText(*this, event->commitString());
    event->accept();
}

void TextEditView::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    // Must be set before PlaceCaret, which reads it to decide on blinking and on showing the
    // caret.
    m_HasFocus = true;
    PlaceCaret(document_.Caret());
}

void TextEditView::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    m_HasFocus = false;
    blink_timer_->stop();
    // caret_rect_ is kept, so that the repaint below still covers the place to be cleared.
    caret_shown_ = false;
    RepaintCaret();
}

// --- mouse ---------------------------------------------------------------------------

void TextEditView::StartMouseSelection()
{
    select_timer_->start();
    m_MouseSelecting = true;
}

bool TextEditView::SelectTimerActive() const
{
    return select_timer_->isActive();
}

void TextEditView::OnLButtonDown(Point point, bool shift)
{
    last_mouse_point_ = point;
    const TextPosition anchor = document_.Anchor();
    const TextPosition caret = document_.Caret();
    const std::uint64_t version = document_.TextVersion();
    const TextPosition position = PositionFromPoint(point);
    bool selecting = true;
    // With a margin of 30 pixels, x up to 28 selects the whole line, from its start to the start
    // of the next; 29 already belongs to the text.
    if (point.x < MarginWidth() - 1) {
        document_.SetAnchor({position.line, 0, -1});
        document_.SetCaret({position.line + 1, 0, -1});
    } else if (shift) {
        document_.SetCaret(position);
    } else if (InSelection(document_, position) && drag_starter_ && drag_starter_(point)) {
        selecting = false;
    } else {
        document_.MoveTo(position);
    }
    // Taken after the change, so a drag extends from what the press selected: a point, a whole
    // line or a Shift-extended range.
    m_PressAnchor = document_.Anchor();
    m_PressCaret = document_.Caret();
    if (selecting)
        StartMouseSelection();
    // No scrolling to the caret here, so the text does not shift under the pointer.
    AfterInput(anchor, caret, version, false);
}

void TextEditView::OnLButtonDblClk(Point point)
{
    last_mouse_point_ = point;
    const TextPosition anchor = document_.Anchor();
    const TextPosition caret = document_.Caret();
    const std::uint64_t version = document_.TextVersion();
    document_.SelectWord(PositionFromPoint(point), kDoubleClickWordCharacters);
    // The word is the press selection, so dragging on extends from the word and not from a single
    // point.
    m_PressAnchor = document_.Anchor();
    m_PressCaret = document_.Caret();
    StartMouseSelection();
    AfterInput(anchor, caret, version, false);
}

// Works from the selection stored at the press, not from the current one, so steps of a drag do
// not add up.
void TextEditView::ExtendMouseSelection(Point point)
{
    ExtendPressSelection(document_, m_PressAnchor, m_PressCaret, PositionFromPoint(point));
}

void TextEditView::OnMouseMove(Point point, bool left_button_down)
{
    // Recorded even when nothing is being selected, so the timer has the latest position.
    last_mouse_point_ = point;
    if (!m_MouseSelecting || !left_button_down)
        return;
    const TextPosition anchor = document_.Anchor();
    const TextPosition caret = document_.Caret();
    const std::uint64_t version = document_.TextVersion();
    ExtendMouseSelection(point);
    if (anchor == document_.Anchor() && caret == document_.Caret())
        return;   // a move within one character changes nothing
    AfterInput(anchor, caret, version, false);
}

void TextEditView::OnSelectTimer()
{
    // Inside the client area OnMouseMove does the work; the timer matters when the pointer rests
    // outside and sends no moves.
    if (!m_MouseSelecting || ClientRect().Contains(last_mouse_point_))
        return;
    const TextPosition anchor = document_.Anchor();
    const TextPosition caret = document_.Caret();
    const std::uint64_t version = document_.TextVersion();
    ExtendMouseSelection(last_mouse_point_);
    // Scrolls to the caret, unlike the other mouse handlers. After each scroll the same resting
    // point maps to text farther on, so the selection keeps growing.
    AfterInput(anchor, caret, version, true);
}

void TextEditView::OnLButtonUp()
{
    // A press that became a drag did not start a selection, so there is nothing to stop.
    if (!m_MouseSelecting)
        return;
    select_timer_->stop();
    m_MouseSelecting = false;
}

// Uses the same margin limit as OnLButtonDown, so the arrow appears where a click selects lines.
// Selected text shows it too, since a press there may start a drag.
Qt::CursorShape TextEditView::CursorShapeAt(Point point)
{
    if (point.x < MarginWidth() - 1)
        return Qt::ArrowCursor;
    return InSelection(document_, PositionFromPoint(point)) ? Qt::ArrowCursor : Qt::IBeamCursor;
}

}  // namespace ovra
