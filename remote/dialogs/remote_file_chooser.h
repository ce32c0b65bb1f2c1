#pragma once

#include "remote/remote_directory.h"
#include "remote/remote_path.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ovra {

class ILogger;

// What the remote file chooser (COvraRemoteDirView) computes: the entries of
// the folder it shows, sorted, the lines that pass the filter, the caption,
// and what a click on a line does. Qt-free; the dialog shows and forwards.
//
// The current folder is always the folder whose entries are held: a listing
// that fails leaves both as they were, so a click afterwards names an entry
// of the folder it was listed in.
//
// Entry names the server sends that cannot be one path component (empty,
// ".", "..", with '\', '/' or control characters, or not UTF-8) are left out,
// with one error-log line per listing, so only the chooser's own ".." goes up.
class RemoteFileChooser {
public:
    struct Entry {
        std::string name;      // UTF-8, as the server sent it
        std::u16string wide;   // the same as UTF-16: what the sort compares and the path gets
        std::uint64_t size = 0;
        bool folder = false;
    };

    // What a click on a line did.
    enum class ClickOutcome {
        Nothing,        // no line, or one beyond the shown entries
        Listed,         // a folder (or "..") is now shown
        ListingFailed,  // the listing failed: ClickError(); nothing changed
        FileChosen,     // the current folder is now the file's path
    };

    // `logger` null: the station's.
    RemoteFileChooser(RemoteTransferCallables::List list, std::string machine_name,
                      std::shared_ptr<ILogger> logger = nullptr);

    // Lists the current folder; see ListFolder.
    std::optional<std::string> Refresh() { return ListFolder(current_); }
    // Lists `folder` through the callable. On success it becomes the current
    // folder, its entries (with ".." in front below the top folder) are
    // sorted, folders first, each group by name (UTF-16 code units,
    // case-sensitive), and the filter is applied again. On failure the text
    // to show (the exception's), with nothing changed.
    std::optional<std::string> ListFolder(const RemotePath& folder);

    // The entries that pass `filter` (UTF-8; ASCII letters in any case; ".."
    // always; empty: all), in order, become the shown lines.
    void FillList(std::string_view filter);
    const std::string& Filter() const { return filter_; }

    std::size_t ShownCount() const { return shown_.size(); }
    const Entry& Shown(std::size_t line) const { return entries_[shown_[line]]; }
    // The line of a shown entry: its name, with "/" after a folder.
    std::u16string LineText(std::size_t line) const;

    // A click on a line: ".." goes up, a folder is listed, a file becomes the
    // current folder's last component (the chooser's result).
    ClickOutcome OnListSelChange(std::ptrdiff_t line);
    const std::string& ClickError() const { return click_error_; }
    // "Select" in select mode: the typed name as the last component; false
    // (nothing changed) when it cannot be one component.
    bool Select(std::u16string_view typed_name);

    const RemotePath& CurrentFolder() const { return current_; }
    void SetCurrentFolder(RemotePath folder) { current_ = std::move(folder); }
    // "Remote File - {folder}", or "Remote File" at the top folder.
    std::u16string Caption() const;
    const std::vector<Entry>& Entries() const { return entries_; }

private:
    RemoteTransferCallables::List list_;
    std::string machine_name_;
    std::shared_ptr<ILogger> logger_;
    RemotePath current_;
    std::vector<Entry> entries_;
    std::vector<std::size_t> shown_;  // indices into entries_, in list order
    std::string filter_;
    std::string click_error_;
};

}  // namespace ovra
