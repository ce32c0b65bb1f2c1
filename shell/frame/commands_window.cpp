// CMainFrame: the "&Window" commands that arrange the editor's children.
#include "shell/frame/bitmap_client.h"
#include "shell/frame/compare_progress.h"
#include "shell/frame/frame_command_ids.h"
#include "shell/frame/frame_command_map.h"
#include "shell/main_frame.h"
#include "nc/text_edit_document.h"
#include "platform/ui/message_box.h"

#include <QMdiSubWindow>

#include <utility>

namespace ovra {

namespace {

// The children that are shown, not minimised, each given an equal band of
// the area: rows (`horizontal`, one above the other) or columns.
void TileChildren(QMdiArea& area, bool horizontal)
{
    std::vector<QMdiSubWindow*> children;
    for (QMdiSubWindow* child : area.subWindowList()) {
        if (child->isVisible() && !child->isMinimized())
            children.push_back(child);
    }
    if (children.empty())
        return;
    const QRect space = area.viewport()->rect();
    const int count = static_cast<int>(children.size());
    for (int i = 0; i < count; ++i) {
        QMdiSubWindow* child = children[static_cast<std::size_t>(i)];
        child->showNormal();
        if (horizontal) {
            const int top = space.height() * i / count;
            child->setGeometry(0, top, space.width(), space.height() * (i + 1) / count - top);
        } else {
            const int left = space.width() * i / count;
            child->setGeometry(left, 0, space.width() * (i + 1) / count - left, space.height());
        }
    }
}

}  // namespace

void CMainFrame::RegisterWindowCommands()
{
    const auto any_child = [this](CommandUiState& state) { state.enabled = !client_->subWindowList().isEmpty(); };
    commands_->On(command_id::kWindowCascade, [this] { client_->cascadeSubWindows(); }, any_child);
    commands_->On(command_id::kWindowTileHorizontal, [this] { TileChildren(*client_, true); }, any_child);
    commands_->On(command_id::kWindowTileVertical, [this] { TileChildren(*client_, false); }, any_child);
    commands_->On(command_id::kWindowArrange, [this] { client_->tileSubWindows(); }, any_child);
    commands_->On(
        command_id::kSmartCompare, [this] { OnSmartCompare(); },
        [this](CommandUiState& state) { OnUpdateSmartCompare(state); });
}

void CMainFrame::OnSmartCompare()
{
    if (running_compare_ != nullptr)
        return;
    if (compare_) {
        ClearCompare();
        return;
    }
    std::vector<TextEditDocument*> documents = OpenDocuments();
    if (documents.size() < 2)
        return;
    TileChildren(*client_, false);
    // The active document is compared as the first.
    if (GetActiveEditorDocument() != documents[0])
        std::swap(documents[0], documents[1]);
    // The search runs off the UI thread; a long one shows its progress and
    // can be cancelled, which leaves both documents as they were.
    CompareWithProgress compare(*documents[0], *documents[1]);
    running_compare_ = &compare;
    const CompareMarks marks = compare.Run(this, compare_quiet_wait_);
    running_compare_ = nullptr;
    if (marks.cancelled)
        return;
    ApplyCompareMarks(*documents[0], *documents[1], marks);
    const int result = marks.differences;
    if (result < 0) {
        ShowMessageBox(QStringLiteral("An error occurred while comparing the documents."));
        return;
    }
    compare_ = result > 0;
    for (TextEditDocument* document : documents)
        document->UpdateAllViews(nullptr);
    if (result == 0)
        ShowMessageBox(QStringLiteral("Compared files are equal."));
}

void CMainFrame::OnUpdateSmartCompare(CommandUiState& state) const
{
    state.enabled = CountOpenDocuments() == 2;
    state.checked = state.enabled && compare_;
}

}  // namespace ovra
