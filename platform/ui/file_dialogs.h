#pragma once

#include "platform/ui/dialog_result.h"
#include "platform/ui/service.h"

#include <QString>
#include <QStringList>

#include <utility>

class QWidget;

namespace ovra {

enum class FileDialogMode {
    Open,      // one existing file
    OpenMany,  // one or more existing files
    Save,      // a file name to write; asks before replacing an existing file
    Folder,    // an existing folder
};

struct FileDialogRequest {
    FileDialogMode mode = FileDialogMode::Open;
    QString title;                  // empty: the dialog's own title
    QString folder;                 // where the dialog starts; empty: Qt's choice
    QString file_name;              // the name proposed (a name or a whole path)
    QString filter;                 // in the Windows form: "Tx File (*.*)|*.*||"
    QString default_suffix;         // Save: added to a name typed without one ("nc")
    bool confirm_overwrite = true;  // Save: ask before replacing a file
    QWidget* parent = nullptr;
};

// The file-dialog service (the replaceable pattern of platform/ui/service.h):
// one call for the open, save and folder dialogs. The dialog never changes
// the process's current folder.
class FileDialogService {
public:
    static FileDialogService& Default();
    virtual ~FileDialogService() = default;

    // The chosen paths, absolute; empty when the user cancelled. Every mode
    // but OpenMany gives at most one.
    virtual QStringList Run(const FileDialogRequest& request) = 0;
};

// Runs the current service.
QStringList RunFileDialog(const FileDialogRequest& request);

// A filter of the Windows form, "Description (*.x)|*.x;*.y|...||", as Qt
// name filters, one "Description (patterns)" per pair:
// - "*.*" means every file ("*"): NC programs on Linux often have no
//   extension ("O1234"), and Windows matches them with "*.*" too;
// - Windows matches names without regard to case, so a pattern with letters
//   also gets its upper-case form ("*.sys *.SYS");
// - the description's own "(…)" is replaced by the patterns Qt will use;
// - a description without a pattern (no "|") takes the patterns of its
//   "(…)", else every file; an empty description ends the list, as the
//   double "|" does. An empty filter gives no filters (every file shown).
QStringList ToQtNameFilters(const QString& filter);

// The File Open (and Save As) dialog, in the form of the framework's file
// dialog: constructed with open or save, default extension, file name,
// options and filter; DoModal runs it.
enum FileDialogOption : unsigned {
    kFileDialogAllowMultiSelect = 1u << 0,
    kFileDialogOverwritePrompt = 1u << 1,
};

class CFileDialogEx {
public:
    CFileDialogEx(bool open, QString default_extension = {}, QString file_name = {},
                  unsigned options = kFileDialogOverwritePrompt, QString filter = {}, QWidget* parent = nullptr);

    void SetTitle(QString title) { request_.title = std::move(title); }
    void SetInitialFolder(QString folder) { request_.folder = std::move(folder); }

    // Ok when the user chose, Cancel otherwise.
    DialogResult DoModal();
    // The first chosen path; every chosen path (multiple selection).
    QString GetPathName() const { return chosen_.isEmpty() ? QString() : chosen_.front(); }
    const QStringList& GetPathNames() const { return chosen_; }

private:
    FileDialogRequest request_;
    QStringList chosen_;
};

// The folder picker, titled "Select a folder" unless the caller sets another
// title before DoModal.
class CDirDialog {
public:
    // The second argument is ignored, as the Windows picker ignored it.
    explicit CDirDialog(QString initial_folder = {}, QString ignored = {}, QWidget* parent = nullptr);

    void SetTitle(QString title) { request_.title = std::move(title); }
    const QString& Title() const { return request_.title; }

    DialogResult DoModal();
    // The chosen folder, as the dialog gives it; empty before OK.
    const QString& GetFolderPath() const { return folder_; }
    // The chosen folder ending in the separator ('/' on Linux, the
    // backslash's place on Windows) unless it ends in one already. Empty
    // stays empty, so a cancelled pick never becomes the root "/".
    QString GetFolderWithBackslash() const;

private:
    FileDialogRequest request_;
    QString folder_;
};

}  // namespace ovra
