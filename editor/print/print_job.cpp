/*
 * Carries an editor view's pages to a printer or preview through one shared routine, which drives
 * the view's begin, page and end calls on a scaled canvas. PrintInfo is the state passed between
 * them: the paper size goes in before the view begins, the page count comes back from it, and the
 * current page is set ahead of each page. Message boxes are kept to an outer layer, so the preview
 * can use the same routine silently.
 */
#include "editor/print/print_job.h"

#include "editor/print/print_info.h"
#include "editor/view/text_edit_view.h"
#include "nc/text_edit_document.h"
#include "platform/ui/drawing/qt_canvas.h"
#include "platform/ui/message_box.h"
#include "platform/ui/print_service.h"
#include "platform/ui/service.h"

#include <QPageLayout>
#include <QPainter>
#include <QPrinter>

namespace ovra {

namespace {

// Tenths of a millimetre in an inch: the canvas's resolution for point fonts.
constexpr double kUnitsPerInch = 254.0;

}  // namespace

PrintJobResult PrintEditView(TextEditView& view, QPrinter& printer, PrintInfo& info)
{
    // Puts the origin at the paper's corner, since the layout measures its margins from there.
    printer.setFullPage(true);
    const QRectF paper = printer.pageLayout().fullRect(QPageLayout::Millimeter);
    // The fraction is cut off: paper 215.9 mm wide counts as 215.
    info.page_width_mm = static_cast<int>(paper.width());
    info.page_height_mm = static_cast<int>(paper.height());

    QPainter painter;
    // This return comes before OnBeginPrinting, so no OnEndPrinting is owed to the view.
    if (!painter.begin(&printer))
        return PrintJobResult::kStartFailed;
    // At 600 dots per inch the factor is 600 / 254, about 2.36 dots for a tenth of a millimetre.
    const double scale = printer.resolution() / kUnitsPerInch;
    painter.scale(scale, scale);
    PrintJobResult result = PrintJobResult::kPrinted;
    {
        // The canvas lives in this inner block so that it is gone before the painter it draws on
        // is ended.
        QtCanvas::Options options;
        options.dpi = kUnitsPerInch;
        QtCanvas canvas(painter, options);
        view.OnBeginPrinting(canvas, info);
        if (info.max_page == 0)
            result = PrintJobResult::kNoRoom;
        for (int page = 1; page <= info.max_page && result == PrintJobResult::kPrinted; ++page) {
            // Beginning the painter already opened the first page; asking again there would put
            // out a blank sheet.
            if (page > 1 && !printer.newPage()) {
                result = PrintJobResult::kPageFailed;
                break;
            }
            info.current_page = page;
            view.OnPrint(canvas, info);
        }
    }
    // The abort has to precede end(), which would otherwise finish the job normally.
    if (result != PrintJobResult::kPrinted)
        printer.abort();
    painter.end();
    view.OnEndPrinting();
    return result;
}

bool PrintEditViewReporting(TextEditView& view, QPrinter& printer, PrintInfo& info)
{
    const char* message = nullptr;
    switch (PrintEditView(view, printer, info)) {
    case PrintJobResult::kPrinted:
        return true;
    case PrintJobResult::kNoRoom:
        message = "The page margins leave no room to print.";
        break;
    case PrintJobResult::kStartFailed:
        message = "Could not start print job.";
        break;
    case PrintJobResult::kPageFailed:
        message = "Printing failed.";
        break;
    }
    ShowMessageBox(QString::fromLatin1(message), MessageButtons::Ok, MessageIcon::Warning, &view);
    return false;
}

bool RunPrintCommand(TextEditView& view, QPrinter& printer, PrintCommand command)
{
    // Without a dialog to ask, a selection is what the user means to print,
    // as the print dialog presets it.
    const bool selection = view.GetDocument().HasSelection();
    PrintInfo info;
    switch (command) {
    case PrintCommand::kPrint:
        // A refusal here ends the command quietly, with no message and nothing printed.
        if (!view.OnPreparePrinting(info, printer))
            return false;
        return PrintEditViewReporting(view, printer, info);
    case PrintCommand::kPrintDirect:
        info.selection_available = info.print_selection = selection;
        return PrintEditViewReporting(view, printer, info);
    case PrintCommand::kPreview:
        CurrentService<PrintService>().ShowPreview(
            printer,
            [&view, selection](QPrinter& target) {
                PrintInfo preview;
                preview.selection_available = preview.print_selection = selection;
                PrintEditView(view, target, preview);
            },
            &view);
        return true;
    }
    return false;
}

}  // namespace ovra
