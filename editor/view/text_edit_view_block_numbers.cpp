// The view's block-number commands: Renumber with its settings dialog, and
// Remove Block Numbers. Each puts the rebuilt program in place as one
// recorded replacement of the whole text, so one Undo restores it.
#include "editor/tools/block_numbers.h"
#include "editor/tools/text_edit_renumber_dialog.h"
#include "editor/view/text_edit_view.h"
#include "platform/ui/message_box.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/wait_cursor.h"

#include <cstdint>

namespace ovra {

namespace {

// Selects from the end of the last line back to the start and replaces that,
// the whole text, with `text`; the caret ends at the start of the program.
void ReplaceProgram(TextEditDocument& document, const std::u16string& text)
{
    // Past the end: the document holds it to the end of its last line.
    document.SetAnchor({SIZE_MAX, SIZE_MAX, -1});
    document.SetCaret({0, 0, -1});
    document.InsertText(text, true);
    document.MoveTo({0, 0, -1});
}

}  // namespace

void TextEditView::OnRenumber()
{
    if (!m_RenumberDialog)
        m_RenumberDialog = new TextEditRenumberDialog(this);
    auto* dialog = qobject_cast<TextEditRenumberDialog*>(m_RenumberDialog.data());
    if (dialog->exec() != QDialog::Accepted)
        return;

    RenumberResult result;
    {
        WaitCursor wait;
        result = RenumberProgram(document_, *dialog);
        RunEdit([&] { ReplaceProgram(document_, result.text); });
    }
    if (result.warning != RenumberWarning::None) {
        // The line is selected, and shown, before the message names it.
        const std::size_t line = result.warningLine;
        RunEdit([&] {
            document_.SetAnchor({line, document_.GetLine(line).text.size(), -1});
            document_.SetCaret({line, 0, -1});
        });
        ShowMessageBox(Utf8ToQString(RenumberWarningText(result.warning, line)), MessageButtons::Ok,
                       MessageIcon::Warning, this);
    }
    RunEdit([] {});
}

void TextEditView::OnRemoveBlockNumbers()
{
    WaitCursor wait;
    const std::u16string text = RemoveBlockNumbers(document_);
    RunEdit([&] { ReplaceProgram(document_, text); });
}

}  // namespace ovra
