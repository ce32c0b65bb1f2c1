#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace ovra {

class ILogger;

// The servers' configuration files name folders as Windows paths ("D:\DNC\…",
// "\\srv\share\…"). On this station such a folder exists only where the
// administrator mounted it; OVRADNC_PATHMAP says where, one prefix a mapping:
//
//   OVRADNC_PATHMAP='D:\=/mnt/d;\\srv\share=/mnt/share'
//
// A prefix matches at a component boundary, ignoring ASCII case and treating
// '\' and '/' alike, as Windows does; the longest matching prefix wins. The
// rest of the path follows the local folder with '\' turned into '/'. A path
// no prefix matches (any drive, UNC, rooted or relative form) has no local
// folder: reaching it through the station's own working folder would read or
// write the wrong place.
class ServerPathMap {
public:
    struct Mapping {
        std::string prefix;            // without trailing separators ("D:", "\\srv\share")
        std::filesystem::path local;   // where it is mounted here
    };

    // Entries separated by ';', each "windows-prefix=local-folder" (split at
    // the first '='). Entries without '=' or with an empty side are skipped.
    static ServerPathMap Parse(std::string_view text);

    // Parse of OVRADNC_PATHMAP, read at the call; an unset variable maps nothing.
    static ServerPathMap FromEnvironment();

    // The local path of a server path; empty when the text is empty or
    // nothing maps it.
    std::filesystem::path ToLocal(std::string_view windows_path) const;

    const std::vector<Mapping>& Mappings() const { return mappings_; }

private:
    std::vector<Mapping> mappings_;
};

// ToLocal through OVRADNC_PATHMAP. Quiet: callers that hold a machine's lock
// may use it.
std::filesystem::path LocalServerPath(std::string_view windows_path);

// The same, writing one error-log line when a non-empty path has no mapping;
// `where` says whose folder it is (file, line, key). Never call it with a
// machine's lock held: the logger's lock comes after it.
std::filesystem::path LocalServerPath(std::string_view windows_path, ILogger& log, std::string_view where);

}  // namespace ovra
