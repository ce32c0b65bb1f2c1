#include "platform/ui/desktop_services.h"

#include "foundation/app_path_configuration.h"
#include "platform/ui/message_box.h"
#include "platform/ui/qt_text.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include <system_error>

namespace ovra {

namespace {

class QtDesktopService final : public DesktopService {
public:
    bool OpenUrl(const QUrl& url) override { return QDesktopServices::openUrl(url); }

    bool StartDetached(const QString& program, const QStringList& arguments, const QString& working_folder) override
    {
        return QProcess::startDetached(program, arguments, working_folder);
    }
};

}  // namespace

DesktopService& DesktopService::Default()
{
    static QtDesktopService service;
    return service;
}

std::filesystem::path HelpFilePath()
{
    // Without the program's own path there is no folder to look in: never
    // fall back to a relative name, which would be read from the current folder.
    const std::filesystem::path program = ModuleFilePath();
    if (program.empty())
        return {};
    return program.parent_path() / kHelpFileName;
}

bool OpenHelpFile(QWidget* parent, const QString& topic)
{
    const std::filesystem::path path = HelpFilePath();
    std::error_code error;
    if (!path.empty() && std::filesystem::is_regular_file(path, error)) {
        QUrl url = QUrl::fromLocalFile(PathToQString(path));
        if (!topic.isEmpty())
            url.setFragment(topic);
        if (CurrentService<DesktopService>().OpenUrl(url))
            return true;
    }
    const QString shown = path.empty() ? QString::fromUtf8(kHelpFileName) : PathToQString(path);
    ShowMessageBox(QStringLiteral("Cannot open the help file:\n%1").arg(shown), MessageButtons::Ok,
                   MessageIcon::Warning, parent);
    return false;
}

QString ResolveOutsideProgram(const QString& program)
{
    if (program.isEmpty())
        return {};
    const QFileInfo info(program);
    if (info.isAbsolute())
        return info.isFile() && info.isExecutable() ? info.filePath() : QString();
    // A name with a folder part would be found from the current folder.
    if (program.contains(QLatin1Char('/')))
        return {};
    // findExecutable searches PATH only; an empty PATH entry (the current
    // folder) is skipped so that "" or "." in PATH cannot bring it in.
    QStringList folders;
    for (const QString& folder : qEnvironmentVariable("PATH").split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        if (QFileInfo(folder).isAbsolute())
            folders.append(folder);
    }
    if (folders.isEmpty())
        return {};
    return QStandardPaths::findExecutable(program, folders);
}

bool StartOutsideProgram(const QString& program, const QStringList& arguments, const QString& working_folder)
{
    const QString resolved = ResolveOutsideProgram(program);
    if (resolved.isEmpty())
        return false;
    return CurrentService<DesktopService>().StartDetached(resolved, arguments, working_folder);
}

}  // namespace ovra
