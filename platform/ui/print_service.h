#pragma once

#include <functional>
#include <string>

class QPrinter;
class QWidget;

namespace ovra {

// The choices of the print dialog that the caller presets and reads back.
struct PrintDialogRequest {
    bool selection_available = false;  // the "Selection" range can be chosen
    bool selection_chosen = false;     // in: preset; out: what the user took
    QWidget* parent = nullptr;
};

// The station's printers and the dialogs around them, replaceable in tests
// (platform/ui/service.h): the real one asks CUPS through QPrinterInfo and
// shows QPrintDialog and QPrintPreviewDialog; a test's stand-in points the
// printer at a PDF file and scripts the choices.
class PrintService {
public:
    static PrintService& Default();
    virtual ~PrintService() = default;

    // Shows the print dialog for `printer`; true when the user chose Print.
    virtual bool ChoosePrinter(QPrinter& printer, PrintDialogRequest& request) = 0;
    // Shows the preview of the pages `paint` draws on the printer it is given,
    // modal, until the user closes it.
    virtual void ShowPreview(QPrinter& printer, const std::function<void(QPrinter&)>& paint, QWidget* parent) = 0;
    // Points `printer` at the system's default printer, without a dialog;
    // false when there is none.
    virtual bool UseDefaultPrinter(QPrinter& printer) = 0;
    // Points `printer` at the printer of that name (the name goes to the
    // print system as data only); false when no such printer exists.
    virtual bool UseNamedPrinter(QPrinter& printer, const std::string& name) = 0;
};

}  // namespace ovra
