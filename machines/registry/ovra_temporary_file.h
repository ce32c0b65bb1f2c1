#pragma once

#include <atomic>
#include <filesystem>
#include <memory>

namespace ovra {

// One program file or folder in transit. An owned object removes its path when
// it goes; an unowned one stands for a file in its final place and never
// deletes anything.
//
// An owned object removes its path only when it lies strictly inside the
// folder it was made in (`base`: the upload folder it was named in, or the
// ephemeral folder when none is given), never that folder itself, so a record
// built from a bad path cannot remove a machine's programs. The base is
// settled here, so the destructor reads no registry and no configuration: it
// often runs under a machine's lock.
class OvraTemporaryFile {
public:
    OvraTemporaryFile() = default;
    OvraTemporaryFile(std::filesystem::path path, bool owned, std::filesystem::path base = {});
    ~OvraTemporaryFile();

    // Only to hand the file to a shared object (MakeSharedTemporaryFile): the
    // source gives its owned flag away, so exactly one object can delete.
    OvraTemporaryFile(OvraTemporaryFile&& source) noexcept;
    OvraTemporaryFile(const OvraTemporaryFile&) = delete;
    OvraTemporaryFile& operator=(const OvraTemporaryFile&) = delete;
    OvraTemporaryFile& operator=(OvraTemporaryFile&&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    const std::filesystem::path& Base() const { return base_; }
    bool Owned() const { return owned_.load(std::memory_order_acquire); }

    // The whole destruction, done early: the delete step, then the path is
    // freed. Never throws; a path that is already gone is no error.
    void Release() noexcept;

private:
    std::filesystem::path path_;
    std::filesystem::path base_;
    std::atomic<bool> owned_{false};
};

// Moves `source` into one allocation with its shared counts; the source keeps
// a moved path and deletes nothing.
std::shared_ptr<OvraTemporaryFile> MakeSharedTemporaryFile(OvraTemporaryFile&& source);

}  // namespace ovra
