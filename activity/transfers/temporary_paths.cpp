#include "activity/transfers/temporary_paths.h"

#include "foundation/app_path_configuration.h"

#include <boost/uuid/random_generator.hpp>
#include <boost/uuid/uuid_io.hpp>

#include <stdexcept>

namespace ovra {

std::string UuidText()
{
    boost::uuids::uuid id;
    try {
        // One generator per thread: it holds an open entropy source and is
        // not safe to share between threads.
        thread_local boost::uuids::random_generator generator;
        id = generator();
    } catch (const std::exception&) {
        throw std::runtime_error("UuidCreate failed");
    }
    return boost::uuids::to_string(id);
}

std::filesystem::path NewTemporaryFilePath(const AppPathConfiguration& paths)
{
    return paths.GetEphemeralFolder() / UuidText();
}

std::filesystem::path NewTemporaryFilePathIn(const AppPathConfiguration& paths, const std::filesystem::path& folder)
{
    if (folder.empty())
        return NewTemporaryFilePath(paths);
    return folder / UuidText();
}

OvraTemporaryFile NewOwnedTemporaryFile(const AppPathConfiguration& paths, const std::filesystem::path& folder)
{
    std::filesystem::path base = folder.empty() ? paths.GetEphemeralFolder() : folder;
    std::filesystem::path path = base / UuidText();
    return OvraTemporaryFile(std::move(path), true, std::move(base));
}

const std::filesystem::path& TemporaryPathOf(const std::shared_ptr<OvraTemporaryFile>& file)
{
    static const std::filesystem::path empty;
    return file ? file->Path() : empty;
}

std::filesystem::path MakeRelativePath(const std::filesystem::path& path, const std::filesystem::path& base)
{
    // The standard lexical rule already gives an empty result for differing
    // roots, a relative path against an absolute base and a path that climbs
    // above the base.
    return path.lexically_relative(base);
}

}  // namespace ovra
