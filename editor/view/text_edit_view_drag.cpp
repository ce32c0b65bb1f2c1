// The editor view as drag source and drop target. Qt's drag loop runs
// nested in the mouse-move handler that starts it, so a drop into the same
// view runs inside it: m_DragSource tells OnDrop that the text is this
// view's selection, m_DropReceived tells the source afterwards that its own
// drop did the work.
#include "editor/host/editor_host.h"
#include "editor/view/editor_clipboard.h"
#include "editor/view/text_edit_drag.h"
#include "editor/view/text_edit_input.h"
#include "editor/view/text_edit_view.h"
#include "editor/view/text_edit_view_geometry.h"
#include "platform/ui/drawing/canvas_widget.h"

#include <QApplication>
#include <QDrag>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMimeData>

#include <algorithm>
#include <new>

namespace ovra {

// --- source --------------------------------------------------------------------------

bool TextEditView::OnDragPress(Point point)
{
    drag_pending_ = true;
    drag_press_point_ = point;
    drag_press_position_ = PositionFromPoint(point);
    m_DropReceived = false;
    return true;
}

bool TextEditView::OnDragPressMove(Point point, bool left_button_down)
{
    if (!drag_pending_)
        return false;
    if (!left_button_down)
        return OnDragPressRelease();   // the release went elsewhere
    const int distance = std::abs(point.x - drag_press_point_.x) + std::abs(point.y - drag_press_point_.y);
    if (distance < QApplication::startDragDistance())
        return true;
    drag_pending_ = false;
    RunDrag();
    return true;
}

bool TextEditView::OnDragPressRelease()
{
    if (!drag_pending_)
        return false;
    drag_pending_ = false;
    FinishDrag(DragResult::kNone);
    return true;
}

void TextEditView::RunDrag()
{
    std::unique_ptr<QMimeData> data;
    try {
        std::u16string text;
        document_.GetSelectedText(text, kClipboardLineSeparator);
        data = MakeTextMimeData(text);
    } catch (const std::bad_alloc&) {
        // No room for the text: the press becomes a plain click that starts
        // a mouse selection.
        RunEdit([this] { document_.MoveTo(drag_press_position_); }, false);
        m_PressAnchor = document_.Anchor();
        m_PressCaret = document_.Caret();
        StartMouseSelection();
        return;
    }
    QPointer<TextEditView> alive(this);
    auto* drag = new QDrag(TextArea());
    drag->setMimeData(data.release());
    m_DragSource = true;
    m_DropReceived = false;
    const Qt::DropAction action = drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
    if (alive.isNull())
        return;   // the editor closed during the drag
    m_DragSource = false;
    // TargetMoveAction: the target took the data away itself; like a copy,
    // nothing is left for the source to do.
    DragResult result = DragResult::kNone;
    if (action == Qt::MoveAction)
        result = DragResult::kMove;
    else if (action == Qt::CopyAction || action == Qt::TargetMoveAction)
        result = DragResult::kCopy;
    FinishDrag(result);
}

void TextEditView::FinishDrag(DragResult result)
{
    switch (AfterDragSource(result, m_DropReceived, m_HasFocus)) {
    case DragFollowUp::kDeleteSelection: RunEdit([this] { document_.DeleteSelection(true, true); }); break;
    case DragFollowUp::kMoveCaretToPress: RunEdit([this] { document_.MoveTo(drag_press_position_); }, false); break;
    case DragFollowUp::kNothing: break;
    }
}

// --- target --------------------------------------------------------------------------

TextPosition TextEditView::DropPositionAt(Point point, bool top_edge)
{
    if (!top_edge || point.y >= LineHeight() / 2)
        return PositionFromPoint(point);
    // Held at the top edge the drop place is the line above, which scrolls
    // the view up by one line per move event.
    if (m_TopLine <= 0)
        return {0, 0, -1};
    TextPosition position;
    Measure([&](TextEditViewGeometry& geometry) {
        position = geometry.PositionAtLineX(static_cast<std::size_t>(m_TopLine - 1),
                                            point.x + m_HorzOffset - geometry.MarginWidth());
    });
    return position;
}

Qt::DropAction TextEditView::ShowDropPlace(const QMimeData* data, bool copy, Point point, bool top_edge)
{
    if (!OffersText(data))
        return Qt::IgnoreAction;
    m_DropPosition = DropPositionAt(point, top_edge);
    EnsureVisible(m_DropPosition);
    PlaceCaret(m_DropPosition, true);
    return copy ? Qt::CopyAction : Qt::MoveAction;
}

Qt::DropAction TextEditView::OnDragEnter(const QMimeData* data, bool copy, Point point)
{
    if (!OffersText(data))
        return Qt::IgnoreAction;
    // The editor the text is dragged into becomes the active one.
    EditorHost* host = CurrentEditorHost();
    if (host == nullptr || host->GetActiveEditorDocument() != &document_) {
        for (QWidget* widget = parentWidget(); widget != nullptr; widget = widget->parentWidget()) {
            if (auto* child = qobject_cast<QMdiSubWindow*>(widget)) {
                if (QMdiArea* area = child->mdiArea(); area != nullptr && area->activeSubWindow() != child)
                    area->setActiveSubWindow(child);
                break;
            }
        }
    }
    m_DragOver = true;
    return ShowDropPlace(data, copy, point, false);
}

Qt::DropAction TextEditView::OnDragOver(const QMimeData* data, bool copy, Point point)
{
    return ShowDropPlace(data, copy, point, true);
}

void TextEditView::OnDragLeave()
{
    m_DragOver = false;
    RepaintNow();
    PlaceCaret(document_.Caret());
    document_.UpdateAllViews(this);
}

bool TextEditView::OnDrop(const QMimeData* data, bool move, Point point, bool from_own_view)
{
    m_DropReceived = true;
    m_DragOver = false;
    TextPosition position = document_.ClampPosition(PositionFromPoint(point));
    const bool accepted = OffersText(data) && !(from_own_view && InSelection(document_, position));
    if (!accepted) {
        RepaintNow();
        PlaceCaret(document_.Caret());
        return false;
    }
    const std::u16string text = ReadClipboardText(data);
    RunEdit([&] {
        if (from_own_view && move && document_.HasSelection()) {
            const TextPosition lo = std::min(document_.Anchor(), document_.Caret());
            const TextPosition hi = std::max(document_.Anchor(), document_.Caret());
            position = DropPlaceAfterDeletion(position, lo, hi);
            document_.DeleteSelection(true, true);
        }
        document_.MoveTo(position);
        document_.InsertText(text, true);
    });
    return true;
}

}  // namespace ovra
