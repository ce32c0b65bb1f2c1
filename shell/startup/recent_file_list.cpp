/*
 * Keeps an ordered list of paths in memory and mirrors it to numbered settings keys. Load replaces
 * the memory copy, while Add and Remove change memory first and then rewrite the slots through
 * Save. A new list is empty, so Load has to come before the first Add, which would otherwise
 * overwrite the stored entries.
 */
#include "shell/startup/recent_file_list.h"

#include "platform/ui/qt_text.h"

#include <QSettings>

#include <algorithm>

namespace ovra {

namespace {

const QString kSection = QStringLiteral("Recent File List");

QString EntryKey(std::size_t index)
{
    return kSection + QStringLiteral("/File") + QString::number(index + 1);
}

}  // namespace

std::shared_ptr<QSettings> StationProfile(const std::filesystem::path& setup_folder)
{
    return std::make_shared<QSettings>(PathToQString(setup_folder / "RecentFiles.ini"), QSettings::IniFormat);
}

void KeepToolkitSettingsIn(const std::filesystem::path& setup_folder)
{
    const QString folder = PathToQString(setup_folder);
    // setPath() affects only QSettings objects created afterwards, hence the need to call this
    // early.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder);
}

RecentFileList::RecentFileList(std::shared_ptr<QSettings> settings, std::size_t capacity)
    : settings_(std::move(settings)), capacity_(capacity)
{
}

RecentFileList::~RecentFileList() = default;

void RecentFileList::Load()
{
    files_.clear();
    if (settings_ == nullptr)
        return;
    for (std::size_t i = 0; i < capacity_; ++i) {
        const QString entry = settings_->value(EntryKey(i)).toString();
        if (entry.isEmpty())
            continue;
        std::filesystem::path path = QStringToPath(entry);
        // Of two equal entries the lower-numbered one stays, which is the newer.
        if (std::find(files_.begin(), files_.end(), path) == files_.end())
            files_.push_back(std::move(path));
    }
}

void RecentFileList::Add(const std::filesystem::path& path)
{
    if (path.empty() || capacity_ == 0)
        return;
    // Erasing first turns a repeated path into a move: with A, B, C held, adding C gives C, A, B.
    std::erase(files_, path);
    files_.insert(files_.begin(), path);
    if (files_.size() > capacity_)
        files_.resize(capacity_);
    Save();
}

void RecentFileList::Remove(const std::filesystem::path& path)
{
    if (std::erase(files_, path) != 0)
        Save();
}

void RecentFileList::Save()
{
    if (settings_ == nullptr)
        return;
    for (std::size_t i = 0; i < capacity_; ++i) {
        // Slots past the end of the list are removed; otherwise a shortened list would get its old
        // entries back at the next Load.
        if (i < files_.size())
            settings_->setValue(EntryKey(i), PathToQString(files_[i]));
        else
            settings_->remove(EntryKey(i));
    }
    settings_->sync();
}

}  // namespace ovra
