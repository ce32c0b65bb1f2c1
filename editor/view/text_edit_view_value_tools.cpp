// The view's rewriting program tools: "Modify Values" and "Rotate". Their
// dialogs are the view's children, made on first use, so what the user typed
// in them lasts as long as the view.
#include "editor/tools/text_edit_modify_values_dialog.h"
#include "editor/tools/text_edit_rotate_dialog.h"
#include "editor/view/text_edit_view.h"

namespace ovra {

void TextEditView::OnModifyValues()
{
    if (!m_ModifyValuesDialog)
        m_ModifyValuesDialog = new TextEditModifyValuesDialog(this);
    m_ModifyValuesDialog->exec();
}

void TextEditView::OnRotate()
{
    if (!m_RotateDialog)
        m_RotateDialog = new TextEditRotateDialog(this);
    m_RotateDialog->exec();
}

void TextEditView::RunToolEdit(const std::function<void()>& edit)
{
    RunEdit(edit);
}

}  // namespace ovra
