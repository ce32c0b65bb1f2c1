#pragma once

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace ovra::test {

// Maps the Windows drive "X:" of machine settings onto `folder`
// (OVRADNC_PATHMAP) for the lifetime of the object and restores the previous
// map. Not thread-safe: set it before threads that read paths start.
class ScopedPathMap {
public:
    explicit ScopedPathMap(const std::filesystem::path& folder)
    {
        if (const char* previous = std::getenv("OVRADNC_PATHMAP"))
            previous_ = previous;
        ::setenv("OVRADNC_PATHMAP", ("X:=" + folder.string()).c_str(), 1);
    }
    ~ScopedPathMap()
    {
        if (previous_)
            ::setenv("OVRADNC_PATHMAP", previous_->c_str(), 1);
        else
            ::unsetenv("OVRADNC_PATHMAP");
    }
    ScopedPathMap(const ScopedPathMap&) = delete;
    ScopedPathMap& operator=(const ScopedPathMap&) = delete;

private:
    std::optional<std::string> previous_;
};

}  // namespace ovra::test
