#pragma once

#include "platform/ui/service.h"

class QPrinter;
class QWidget;

namespace ovra {

// The print-setup service (the replaceable pattern of platform/ui/service.h):
// the page and printer set-up dialog on the station's printer. What the user
// chooses stays in the printer for every later print and preview.
class PrintSetupService {
public:
    static PrintSetupService& Default();
    virtual ~PrintSetupService() = default;

    // True when the user closed the dialog with OK (the printer then holds
    // the choice); false leaves the printer as it was.
    virtual bool RunPrintSetup(QPrinter& printer, QWidget* parent) = 0;
};

// Runs the current service.
bool RunPrintSetup(QPrinter& printer, QWidget* parent = nullptr);

}  // namespace ovra
