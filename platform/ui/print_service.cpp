/*
 * Puts Qt's print dialogs and printer lookup behind PrintService. Each call works on the caller's
 * QPrinter, which carries the chosen printer from one call to the next; the service itself keeps
 * no state.
 */
#include "platform/ui/print_service.h"

#include "platform/ui/service.h"

#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace ovra {

namespace {

class QtPrintService final : public PrintService {
public:
    bool ChoosePrinter(QPrinter& printer, PrintDialogRequest& request) override
    {
        QPrintDialog dialog(&printer, request.parent);
        dialog.setOption(QAbstractPrintDialog::PrintSelection, request.selection_available);
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
        dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
        // A preset selection counts only while one is available; otherwise the dialog starts on
        // all pages.
        dialog.setPrintRange(request.selection_available && request.selection_chosen ? QAbstractPrintDialog::Selection
                                                                                     : QAbstractPrintDialog::AllPages);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        // Written back only after acceptance, so a cancelled dialog leaves the caller's preset as
        // it was.
        request.selection_chosen = dialog.printRange() == QAbstractPrintDialog::Selection;
        return true;
    }

    void ShowPreview(QPrinter& printer, const std::function<void(QPrinter&)>& paint, QWidget* parent) override
    {
        QPrintPreviewDialog dialog(&printer, parent);
        // Capturing paint by reference works because exec() blocks until the preview closes. The
        // signal can fire repeatedly, so paint must be able to draw the whole document again each
        // time.
        QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                         [&paint](QPrinter* target) { paint(*target); });
        dialog.exec();
    }

    bool UseDefaultPrinter(QPrinter& printer) override
    {
        const QPrinterInfo info = QPrinterInfo::defaultPrinter();
        if (info.isNull())
            return false;
        printer.setPrinterName(info.printerName());
        return printer.isValid();
    }

    bool UseNamedPrinter(QPrinter& printer, const std::string& name) override
    {
        const QString qt_name = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
        // An unknown name returns before the printer is touched, whereas a false from isValid()
        // comes after the name was set.
        if (QPrinterInfo::printerInfo(qt_name).isNull())
            return false;
        printer.setPrinterName(qt_name);
        return printer.isValid();
    }
};

}  // namespace

PrintService& PrintService::Default()
{
    static QtPrintService service;
    return service;
}

}  // namespace ovra
