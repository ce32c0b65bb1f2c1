#include "editor/frame/editor_document_template.h"

#include "editor/frame/child_frame.h"
#include "editor/view/text_edit_view.h"
#include "nc/text_edit_document.h"
#include "platform/ui/message_box.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/window_message.h"

#include <QCoreApplication>
#include <QMdiArea>
#include <QStyle>

#include <algorithm>
#include <cstdint>
#include <system_error>

namespace ovra {

namespace {

// The file a path names, links and ".." resolved as far as they exist.
std::filesystem::path CanonicalOf(const std::filesystem::path& absolute)
{
    std::error_code error;
    std::filesystem::path canonical = std::filesystem::weakly_canonical(absolute, error);
    return error ? absolute.lexically_normal() : canonical;
}

}  // namespace

std::string_view EditorDocumentTemplate::DocumentName()
{
    const std::size_t start = kDocString.find('\n') + 1;
    return kDocString.substr(start, kDocString.find('\n', start) - start);
}

EditorDocumentTemplate::~EditorDocumentTemplate()
{
    // Frames that outlive the template must not call back into it.
    for (CChildFrame* frame : frames_) {
        frame->SetDestroyHook({});
        frame->SetCloseHook({});
    }
}

CChildFrame* EditorDocumentTemplate::FindOpenFile(const std::filesystem::path& path,
                                                  const std::filesystem::path& canonical) const
{
    for (CChildFrame* frame : frames_) {
        // The frame's file as it is named now (a Save As renames it).
        std::error_code error;
        if (CanonicalOf(frame->PathName()) == canonical)
            return frame;
        // Another hard link, or a mount of the same folder elsewhere.
        if (std::filesystem::equivalent(path, frame->PathName(), error) && !error)
            return frame;
    }
    return nullptr;
}

TextEditDocument* EditorDocumentTemplate::OpenDocumentFile(const std::filesystem::path& path)
{
    if (area_ == nullptr || path.empty())
        return nullptr;
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(path, error);
    if (error)
        absolute = path;
    const std::filesystem::path canonical = CanonicalOf(absolute);

    if (CChildFrame* open = FindOpenFile(absolute, canonical)) {
        if (open->isMinimized())
            open->showNormal();
        area_->setActiveSubWindow(open);
        return &open->GetDocument();
    }

    auto document = std::make_unique<TextEditDocument>();
    if (const DocumentFileResult result = document->OnOpenDocument(absolute); !result) {
        ShowMessageBox(Utf8ToQString(result.message), MessageButtons::Ok, MessageIcon::Warning);
        return nullptr;
    }
    return &AddFrame(std::move(document), absolute).GetDocument();
}

TextEditDocument* EditorDocumentTemplate::NewDocument()
{
    if (area_ == nullptr)
        return nullptr;
    CChildFrame& frame = AddFrame(std::make_unique<TextEditDocument>(), {});
    // Numbered from 1 for the whole run, as the framework names untitled
    // documents: a closed number is not given again.
    const std::string_view name = DocumentName();
    frame.SetUntitledName(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())) +
                          QString::number(++untitled_count_));
    return &frame.GetDocument();
}

CChildFrame& EditorDocumentTemplate::AddFrame(std::unique_ptr<TextEditDocument> document, std::filesystem::path path)
{
    auto* frame = new CChildFrame(std::move(document), std::move(path));
    frame->SetDestroyHook([this](CChildFrame* gone) { Forget(gone); });
    frame->SetCloseHook([this] {
        if (frame_close_hook_)
            frame_close_hook_();
    });
    frames_.push_back(frame);
    area_->addSubWindow(frame);
    PlaceNewFrame(*frame, frames_.size() - 1);
    frame->show();
    area_->setActiveSubWindow(frame);
    return *frame;
}

// New frames cascade from the top left corner, one title bar lower and
// further right each, at three quarters of the MDI area's size, and start
// over at the corner when the next would not fit.
void EditorDocumentTemplate::PlaceNewFrame(CChildFrame& frame, std::size_t index) const
{
    const QSize size(area_->width() * 3 / 4, area_->height() * 3 / 4);
    const int step = std::max(frame.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &frame), 1);
    const int room = std::min(area_->width() - size.width(), area_->height() - size.height());
    const auto places = static_cast<std::size_t>(std::max(room / step, 0)) + 1;
    const int offset = static_cast<int>(index % places) * step;
    frame.setGeometry(QRect(QPoint(offset, offset), size));
}

void EditorDocumentTemplate::Forget(CChildFrame* frame)
{
    std::erase(frames_, frame);
}

DocumentPosition EditorDocumentTemplate::GetFirstDocPosition() const
{
    return {0, !frames_.empty()};
}

TextEditDocument* EditorDocumentTemplate::GetNextDoc(DocumentPosition& position) const
{
    if (!position.valid || position.index >= frames_.size()) {
        position.valid = false;
        return nullptr;
    }
    TextEditDocument* document = &frames_[position.index]->GetDocument();
    ++position.index;
    position.valid = position.index < frames_.size();
    return document;
}

CChildFrame* EditorDocumentTemplate::FrameOf(const TextEditDocument& document) const
{
    const auto found = std::find_if(frames_.begin(), frames_.end(),
                                    [&](const CChildFrame* frame) { return &frame->GetDocument() == &document; });
    return found == frames_.end() ? nullptr : *found;
}

TextEditView* EditorDocumentTemplate::GetEditView(const TextEditDocument& document) const
{
    CChildFrame* frame = FrameOf(document);
    return frame == nullptr ? nullptr : frame->GetEditView();
}

void EditorDocumentTemplate::ScrollAllEditorViews(int lines) const
{
    const auto delta = static_cast<std::int16_t>(lines);
    // A copy: a repaint may not close a frame, but the list must not move under us.
    const std::vector<CChildFrame*> frames = frames_;
    for (CChildFrame* frame : frames) {
        if (TextEditView* view = frame->GetEditView())
            view->SetTopLine(static_cast<std::int64_t>(view->TopLine()) + delta);
    }
}

void EditorDocumentTemplate::BroadcastVScroll(const TextEditView* sender, int top_line) const
{
    const std::vector<CChildFrame*> frames = frames_;
    for (CChildFrame* frame : frames) {
        TextEditView* view = frame->GetEditView();
        if (view == nullptr || view == sender)
            continue;
        WindowMessage message(kMsgEditorScrollSync, 0, top_line);
        QCoreApplication::sendEvent(view, &message);
    }
}

TextEditPlot* EditorDocumentTemplate::GetPlotView(const TextEditDocument& document) const
{
    CChildFrame* frame = FrameOf(document);
    return frame == nullptr ? nullptr : frame->GetPlotView();
}

}  // namespace ovra
