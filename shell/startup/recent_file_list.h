#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <vector>

class QSettings;

namespace ovra {

// The recently used files of the File menu: the newest first, each once, at
// most `capacity`. Kept in the station's profile (QSettings) under "Recent
// File List" as "File1" .. "File<capacity>", written again at every change so
// that a crash loses nothing.
class RecentFileList {
public:
    static constexpr std::size_t kCapacity = 8;

    // `settings` null: nothing is read or written (the list lives in memory).
    explicit RecentFileList(std::shared_ptr<QSettings> settings, std::size_t capacity = kCapacity);
    ~RecentFileList();

    // Reads the list from the profile, replacing what is held; empty entries
    // and entries past the capacity are left out.
    void Load();
    // Puts `path` first (moving it up when present) and writes the list.
    void Add(const std::filesystem::path& path);
    // Takes `path` out of the list (a file that is gone) and writes the list.
    void Remove(const std::filesystem::path& path);

    const std::vector<std::filesystem::path>& Files() const { return files_; }

private:
    void Save();

    std::shared_ptr<QSettings> settings_;
    std::size_t capacity_;
    std::vector<std::filesystem::path> files_;
};

// The station's profile: "RecentFiles.ini" in the station's settings folder
// ("_SETUP"), so that two stations with different program folders keep
// lists of their own.
std::shared_ptr<QSettings> StationProfile(const std::filesystem::path& setup_folder);

// Qt keeps settings of its own in the user's configuration folder, the file
// dialogs' history and last folder among them: from here on they go to the
// station's settings folder too ("QtProject.conf"). Process-wide; call before
// the first dialog.
void KeepToolkitSettingsIn(const std::filesystem::path& setup_folder);

}  // namespace ovra
