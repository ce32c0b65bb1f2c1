// The view's read-only program tools: the value ranges and tools of the
// program, and its cycle-time estimate. Their dialogs are the view's
// children, so the cycle-time values last as long as the view.
#include "editor/tools/text_edit_cycle_time_dialog.h"
#include "editor/tools/text_edit_properties_dialog.h"
#include "editor/view/text_edit_view.h"

namespace ovra {

void TextEditView::OnProperties()
{
    if (!m_PropertiesDialog)
        m_PropertiesDialog = new TextEditPropertiesDialog(this);
    m_PropertiesDialog->exec();
}

void TextEditView::OnCycleTime()
{
    if (!m_CycleTimeDialog)
        m_CycleTimeDialog = new TextEditCycleTimeDialog(this);
    m_CycleTimeDialog->exec();
}

}  // namespace ovra
