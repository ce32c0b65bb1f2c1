/*
 * Prints one file through an editor view and reports the outcome as a bool. The printer is settled
 * first and the file second, so a failure in either returns before the editor is asked to open
 * anything. The view then gets the column choice, the job runs, and the frame around the view is
 * closed only after the job has printed.
 */
#include "shell/print_nc_file.h"

#include "editor/frame/child_frame.h"
#include "editor/print/print_info.h"
#include "editor/print/print_job.h"
#include "editor/view/text_edit_view.h"
#include "platform/ui/print_service.h"
#include "platform/ui/service.h"
#include "shell/ovradnc_app.h"

#include <QPrinter>

namespace ovra {

namespace {

constexpr const char* kJobName = "OvraDNC Upload";

// Climbs the parent chain, starting with the view itself; null when no frame encloses it.
CChildFrame* FrameOf(QWidget* view)
{
    for (QWidget* widget = view; widget != nullptr; widget = widget->parentWidget())
        if (auto* frame = qobject_cast<CChildFrame*>(widget))
            return frame;
    return nullptr;
}

}  // namespace

bool PrintNcFile(COVRADNCApp& app, const std::filesystem::path& path, const std::string& printer_name,
                 bool two_columns)
{
    QPrinter printer(QPrinter::HighResolution);
    PrintService& printers = CurrentService<PrintService>();
    const bool found =
        printer_name.empty() ? printers.UseDefaultPrinter(printer) : printers.UseNamedPrinter(printer, printer_name);
    if (!found)
        return false;

    // Unattended: a file that is not there is a false, not a message box.
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return false;
    TextEditDocument* document = app.OpenEditorDocument(path, 0);
    if (document == nullptr)
        return false;
    TextEditView* view = app.GetEditView(*document);
    if (view == nullptr)
        return false;
    view->m_Print.PrintTwoColumns = two_columns;
    printer.setDocName(QString::fromLatin1(kJobName));
    PrintInfo info;
    if (PrintEditView(*view, printer, info) != PrintJobResult::kPrinted)
        return false;
    // The view is not used after this. The result stays true even if no frame is found or the
    // close is declined.
    if (CChildFrame* frame = FrameOf(view))
        frame->close();
    return true;
}

}  // namespace ovra
