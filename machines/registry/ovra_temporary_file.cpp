#include "machines/registry/ovra_temporary_file.h"

#include "foundation/app_path_configuration.h"
#include "foundation/path_containment.h"

#include <system_error>

namespace ovra {

namespace {

// A folder whose entries were just removed may still be reported busy or not
// empty for a moment (a scanner, a share); a few more tries settle it.
constexpr int kRemoveAttempts = 10;

void RemoveInside(const std::filesystem::path& base, const std::filesystem::path& path) noexcept
{
    try {
        if (!IsPathInsideFolder(base, path))
            return;
        for (int attempt = 0; attempt < kRemoveAttempts; ++attempt) {
            std::error_code error;
            std::filesystem::remove_all(path, error);
            if (!error)
                return;
            std::error_code exists_error;
            if (!std::filesystem::exists(std::filesystem::symlink_status(path, exists_error)))
                return;
            if (error != std::errc::directory_not_empty && error != std::errc::permission_denied &&
                error != std::errc::device_or_resource_busy)
                return;
        }
    } catch (...) {
        // Deleting never fails visibly (allocation failures included).
    }
}

}  // namespace

OvraTemporaryFile::OvraTemporaryFile(std::filesystem::path path, bool owned, std::filesystem::path base)
    : path_(std::move(path)), base_(std::move(base)), owned_(owned)
{
    if (owned && base_.empty())
        base_ = AppPathConfiguration::Instance()->GetEphemeralFolder();
}

OvraTemporaryFile::OvraTemporaryFile(OvraTemporaryFile&& source) noexcept
    : path_(std::move(source.path_)), base_(std::move(source.base_)),
      owned_(source.owned_.exchange(false, std::memory_order_acq_rel))
{
}

OvraTemporaryFile::~OvraTemporaryFile()
{
    Release();
}

void OvraTemporaryFile::Release() noexcept
{
    if (owned_.exchange(false, std::memory_order_acq_rel))
        RemoveInside(base_, path_);
    path_.clear();
    base_.clear();
}

std::shared_ptr<OvraTemporaryFile> MakeSharedTemporaryFile(OvraTemporaryFile&& source)
{
    return std::make_shared<OvraTemporaryFile>(std::move(source));
}

}  // namespace ovra
