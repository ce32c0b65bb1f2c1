/*
 * Saves and closes the document of a frame, with the dialogs this needs. Every save ends in
 * SaveDocumentTo, which reports a failure to the user itself, so callers need only the bool. False
 * means that the document was not saved or the user cancelled, and a close in progress must stop.
 */
#include "editor/frame/document_commands.h"

#include "editor/frame/child_frame.h"
#include "nc/text_edit_document.h"
#include "platform/ui/file_dialogs.h"
#include "platform/ui/message_box.h"
#include "platform/ui/qt_text.h"

namespace ovra {

bool SaveDocumentTo(CChildFrame& frame, const std::filesystem::path& path)
{
    const DocumentFileResult result = frame.GetDocument().OnSaveDocument(path);
    if (!result) {
        ShowMessageBox(Utf8ToQString(result.message), MessageButtons::Ok, MessageIcon::Warning, &frame);
        return false;
    }
    // Reached only after a successful save, so a failed Save As leaves the frame with its old
    // path. A plain save passes the frame's own path and skips this.
    if (path != frame.PathName())
        frame.SetPathName(path);
    return true;
}

bool SaveDocument(CChildFrame& frame)
{
    // An untitled document has no path yet, so the user has to choose one.
    if (frame.PathName().empty())
        return SaveDocumentAs(frame);
    return SaveDocumentTo(frame, frame.PathName());
}

bool SaveDocumentAs(CChildFrame& frame)
{
    FileDialogRequest request;
    request.mode = FileDialogMode::Save;
    request.file_name = PathToQString(frame.PathName());
    request.filter = QStringLiteral("All Files (*.*)|*.*||");
    request.parent = &frame;
    const QStringList chosen = RunFileDialog(request);
    // Cancelling the file dialog counts as not saved, which also keeps a closing frame open.
    if (chosen.isEmpty())
        return false;
    return SaveDocumentTo(frame, QStringToPath(chosen.front()));
}

bool SaveModified(CChildFrame& frame)
{
    if (!frame.GetDocument().IsModified())
        return true;
    MessageBoxRequest question;
    question.text = QStringLiteral("Save changes to %1?").arg(frame.DocumentTitle());
    question.buttons = MessageButtons::YesNoCancel;
    question.icon = MessageIcon::Warning;
    question.parent = &frame;
    switch (ShowMessageBox(question)) {
    case DialogResult::Yes:
        // Yes allows the close only if the save succeeds; a write error or a cancelled Save As
        // returns false.
        return SaveDocument(frame);
    case DialogResult::No:
        return true;
    default:
        return false;
    }
}

bool CloseDocument(CChildFrame& frame)
{
    // The frame's closeEvent calls SaveModified, so asking here as well would put the question
    // twice.
    return frame.close();
}

}  // namespace ovra
