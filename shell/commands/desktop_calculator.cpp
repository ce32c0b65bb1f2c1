/*
 * Walks the list of names in order, and the first one that resolves to a program settles the
 * result: if it does not start, the later names are not tried.
 */
#include "shell/commands/desktop_calculator.h"

#include "machines/log/logger.h"
#include "platform/ui/desktop_services.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/service.h"

#include <string>

namespace ovra {

bool StartDesktopCalculator(ILogger& logger)
{
    for (std::string_view name : kDesktopCalculators) {
        const QString program = ResolveOutsideProgram(Utf8ToQString(name));
        if (program.isEmpty())
            continue;
        if (CurrentService<DesktopService>().StartDetached(program, {}, {}))
            return true;
        logger.LogError("Cannot start the calculator " + program.toStdString());
        return false;
    }
    // Reached only when no name resolved, so the log line lists all of them, separated by commas.
    std::string names;
    for (std::string_view name : kDesktopCalculators) {
        names += names.empty() ? "" : ", ";
        names += name;
    }
    logger.LogError("No calculator program found on PATH (looked for " + names + ")");
    return false;
}

}  // namespace ovra
