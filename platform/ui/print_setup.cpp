#include "platform/ui/print_setup.h"

#include <QPageSetupDialog>
#include <QPrinter>

namespace ovra {

namespace {

// Qt's page set-up dialog names the printer and its paper, orientation and
// margins: what a print set-up asks on this platform.
class QtPrintSetupService final : public PrintSetupService {
public:
    bool RunPrintSetup(QPrinter& printer, QWidget* parent) override
    {
        QPageSetupDialog dialog(&printer, parent);
        return dialog.exec() == QDialog::Accepted;
    }
};

}  // namespace

PrintSetupService& PrintSetupService::Default()
{
    static QtPrintSetupService service;
    return service;
}

bool RunPrintSetup(QPrinter& printer, QWidget* parent)
{
    return CurrentService<PrintSetupService>().RunPrintSetup(printer, parent);
}

}  // namespace ovra
