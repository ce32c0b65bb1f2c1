/*
 * Runs the open, save and folder dialogs from one request structure and translates Windows filter
 * strings for Qt. The two dialog classes only fill in a request and keep the answer; RunFileDialog
 * hands the request to the current service, and the Qt service builds a new QFileDialog from it
 * for each run. An empty list is the one sign of a cancel all the way up, where DoModal turns it
 * into DialogResult::Cancel. Titles and start folders must be set before DoModal, which reads the
 * request as it stands.
 */
#include "platform/ui/file_dialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>

#include <utility>

namespace ovra {

namespace {

// The folder itself when it exists, else its nearest existing parent. Qt
// takes a start folder that does not exist for a file name: the dialog
// would open elsewhere with that name typed in.
QString NearestExistingFolder(const QString& folder)
{
    if (folder.isEmpty())
        return folder;
    // A relative folder is made absolute first, so that the climb passes through real parents.
    // With only /data present, "/data/jobs/old" is tried, then "/data/jobs", and "/data" is
    // returned.
    QString path = QDir::cleanPath(QDir(folder).absolutePath());
    while (!QFileInfo(path).isDir()) {
        const QString parent = QFileInfo(path).path();
        // A root is its own parent, so without this test the loop would not end when even the root
        // is missing, such as an unplugged drive. The empty result leaves the start folder to Qt.
        if (parent == path)
            return {};
        path = parent;
    }
    return path;
}

class QtFileDialogService final : public FileDialogService {
public:
    QStringList Run(const FileDialogRequest& request) override
    {
        QFileDialog dialog(request.parent, request.title, NearestExistingFolder(request.folder));
        switch (request.mode) {
        case FileDialogMode::Open:
            dialog.setAcceptMode(QFileDialog::AcceptOpen);
            dialog.setFileMode(QFileDialog::ExistingFile);
            break;
        case FileDialogMode::OpenMany:
            dialog.setAcceptMode(QFileDialog::AcceptOpen);
            dialog.setFileMode(QFileDialog::ExistingFiles);
            break;
        case FileDialogMode::Save:
            dialog.setAcceptMode(QFileDialog::AcceptSave);
            dialog.setFileMode(QFileDialog::AnyFile);
            dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.confirm_overwrite);
            break;
        case FileDialogMode::Folder:
            dialog.setAcceptMode(QFileDialog::AcceptOpen);
            dialog.setFileMode(QFileDialog::Directory);
            dialog.setOption(QFileDialog::ShowDirsOnly, true);
            break;
        }
        if (request.mode != FileDialogMode::Folder) {
            const QStringList filters = ToQtNameFilters(request.filter);
            if (!filters.isEmpty())
                dialog.setNameFilters(filters);
        }
        if (!request.default_suffix.isEmpty())
            dialog.setDefaultSuffix(request.default_suffix);
        if (!request.file_name.isEmpty())
            dialog.selectFile(request.file_name);
        // exec runs its own event loop, so timers and repaints of the application go on while the
        // dialog is open.
        if (dialog.exec() != QDialog::Accepted)
            return {};
        return dialog.selectedFiles();
    }
};

// "*.*" is every file; otherwise the pattern and, when it has letters, its
// upper- and lower-case forms.
void AddPatterns(const QString& pattern_text, QStringList& patterns)
{
    for (const QString& piece : pattern_text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString pattern = piece.trimmed();
        if (pattern.isEmpty())
            continue;
        if (pattern == QStringLiteral("*.*") || pattern == QStringLiteral("*")) {
            // This replaces the patterns gathered so far and ends the scan, since nothing can add
            // to every file: "*.nc;*.*" gives just "*".
            patterns = {QStringLiteral("*")};
            return;
        }
        // The form as written comes first and repeats are dropped: "*.Nc" gives "*.Nc *.nc *.NC",
        // while "*.123" is listed once.
        for (const QString& form : {pattern, pattern.toLower(), pattern.toUpper()}) {
            if (!patterns.contains(form))
                patterns.append(form);
        }
    }
}

// The text inside a description's last "(…)"; empty without one.
QString PatternsInDescription(const QString& description)
{
    static const QRegularExpression group(QStringLiteral("\\(([^()]*)\\)\\s*$"));
    const auto match = group.match(description);
    // Blanks become semicolons because AddPatterns splits at those: "Text (*.t *.u)" yields
    // "*.t;*.u".
    return match.hasMatch() ? match.captured(1).replace(QLatin1Char(' '), QLatin1Char(';')) : QString();
}

QString WithoutPatternGroup(const QString& description)
{
    static const QRegularExpression group(QStringLiteral("\\s*\\([^()]*\\)\\s*$"));
    return QString(description).remove(group).trimmed();
}

}  // namespace

FileDialogService& FileDialogService::Default()
{
    static QtFileDialogService service;
    return service;
}

QStringList RunFileDialog(const FileDialogRequest& request)
{
    return CurrentService<FileDialogService>().Run(request);
}

QStringList ToQtNameFilters(const QString& filter)
{
    QStringList result;
    const QStringList parts = filter.split(QLatin1Char('|'));
    // Descriptions stand at even places and their patterns right after them. "A (*.a)|*.a||"
    // splits into "A (*.a)", "*.a" and two empty parts, so the second round meets an empty
    // description and stops.
    for (qsizetype i = 0; i < parts.size(); i += 2) {
        const QString description = parts[i].trimmed();
        if (description.isEmpty())
            break;
        QStringList patterns;
        AddPatterns(i + 1 < parts.size() ? parts[i + 1] : PatternsInDescription(description), patterns);
        if (patterns.isEmpty())
            patterns = {QStringLiteral("*")};
        QString name = WithoutPatternGroup(description);
        const QString joined = patterns.join(QLatin1Char(' '));
        // Both values go in with one arg call, so a "%2" inside a description is kept as text and
        // not filled in.
        result.append(name.isEmpty() ? QStringLiteral("(%1)").arg(joined) : QStringLiteral("%1 (%2)").arg(name, joined));
    }
    return result;
}

CFileDialogEx::CFileDialogEx(bool open, QString default_extension, QString file_name, unsigned options,
                             QString filter, QWidget* parent)
{
    // Multiple selection counts only when opening; a save dialog ignores that option.
    if (open)
        request_.mode = (options & kFileDialogAllowMultiSelect) != 0 ? FileDialogMode::OpenMany : FileDialogMode::Open;
    else
        request_.mode = FileDialogMode::Save;
    // Callers may write ".nc" or "nc"; the request holds the suffix without its dot.
    if (default_extension.startsWith(QLatin1Char('.')))
        default_extension.remove(0, 1);
    request_.default_suffix = std::move(default_extension);
    request_.file_name = std::move(file_name);
    request_.confirm_overwrite = (options & kFileDialogOverwritePrompt) != 0;
    request_.filter = std::move(filter);
    request_.parent = parent;
}

DialogResult CFileDialogEx::DoModal()
{
    // Each run replaces the earlier answer, so after a cancel GetPathName is empty and does not
    // return the previous choice.
    chosen_ = RunFileDialog(request_);
    return chosen_.isEmpty() ? DialogResult::Cancel : DialogResult::Ok;
}

CDirDialog::CDirDialog(QString initial_folder, QString /*ignored*/, QWidget* parent)
{
    request_.mode = FileDialogMode::Folder;
    request_.title = QStringLiteral("Select a folder");
    request_.folder = std::move(initial_folder);
    request_.parent = parent;
}

DialogResult CDirDialog::DoModal()
{
    const QStringList chosen = RunFileDialog(request_);
    folder_ = chosen.isEmpty() ? QString() : chosen.front();
    return folder_.isEmpty() ? DialogResult::Cancel : DialogResult::Ok;
}

QString CDirDialog::GetFolderWithBackslash() const
{
    // Testing for '/' is enough for paths from Qt, which uses it on Windows too. A chosen root "/"
    // already ends in it and stays as it is.
    if (folder_.isEmpty() || folder_.endsWith(QLatin1Char('/')))
        return folder_;
    return folder_ + QLatin1Char('/');
}

}  // namespace ovra
