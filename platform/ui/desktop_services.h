#pragma once

#include "platform/ui/service.h"

#include <QString>
#include <QStringList>

#include <filesystem>

class QUrl;
class QWidget;

namespace ovra {

// What the station asks of the desktop: open a document in its viewer, start
// another program. The replaceable pattern of platform/ui/service.h: tests
// put a recording fake in place so nothing opens.
class DesktopService {
public:
    static DesktopService& Default();
    virtual ~DesktopService() = default;

    // Opens a file or URL with the desktop's viewer (QDesktopServices);
    // false when none would take it.
    virtual bool OpenUrl(const QUrl& url) = 0;
    // Starts `program` (an absolute path) with the arguments, detached and
    // without a shell; false when it could not be started.
    virtual bool StartDetached(const QString& program, const QStringList& arguments,
                               const QString& working_folder) = 0;
};

// The help file: an HTML file of this name beside the executable (the
// folder of ModuleFilePath, not OVRADNC_HOME: it ships with the program).
// Empty when the program's own path cannot be read.
inline constexpr const char* kHelpFileName = "ovradnclt.html";
std::filesystem::path HelpFilePath();

// Opens the help file at its start, or at the anchor `topic` when one is
// given. When the file is missing or no viewer takes it, a message box names
// the file; false then.
bool OpenHelpFile(QWidget* parent = nullptr, const QString& topic = {});

// The program to start: an absolute path as it is (when it is an executable
// file), a bare name looked up on PATH. Never a relative path and never the
// current folder, so a file dropped there cannot take a program's place.
// Empty when there is no such program.
QString ResolveOutsideProgram(const QString& program);

// Starts an outside program through ResolveOutsideProgram, the arguments
// passed as they are (no shell reads them). False when it is not found or
// did not start.
bool StartOutsideProgram(const QString& program, const QStringList& arguments = {},
                         const QString& working_folder = {});

}  // namespace ovra
