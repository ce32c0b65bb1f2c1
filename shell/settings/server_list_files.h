#pragma once

#include "foundation/remote_server_entry.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ovra {

inline constexpr std::string_view kServerListFileName = "ovraconf.json";
inline constexpr std::string_view kLegacyServerFileName = "OVRACONF.SYS";

// "ovraconf.json": {"remote": [{"address", "path", "port"}]}. Each element
// starts from a default entry: an address that is no IPv4 or IPv6 text gives
// 0.0.0.0, a "path" that is no text gives an empty folder, a "port" outside
// 0..65535 (or no number) gives 80. Empty when the text is no JSON or has no
// "remote" array; the caller then falls back to the legacy file.
std::vector<RemoteServerEntry> ParseServerListJson(std::string_view text);
// The document for `servers` in DumpJson's compact form; an empty list is
// the JSON null. nullopt when it cannot be written (it always can).
std::optional<std::string> FormatServerListJson(const std::vector<RemoteServerEntry>& servers);

// "OVRACONF.SYS", the older one-server form: the install folder (UTF-8, else
// Windows-1252), the IPv4 address as one decimal number in host order (a
// negative number wraps modulo 2^32), the port (its low 16 bits). Numbers
// are read past any white space; what cannot be read stays at its default
// (0.0.0.0, port 80). `text` is nullopt when the file cannot be read: the
// default entry.
RemoteServerEntry ParseLegacyServerFile(std::optional<std::string_view> text);
// The three lines for one entry. An IPv6 address, which the form cannot
// hold, is written as 0 (unspecified: read back as not configured).
std::string FormatLegacyServerFile(const RemoteServerEntry& server);

// The start-up reading: "ovraconf.json" in `setup_folder`, else
// "OVRACONF.SYS" there (each found in any letter case). Never empty: without
// either file it is one default entry.
std::vector<RemoteServerEntry> ReadServerListFiles(const std::filesystem::path& setup_folder);

// Writes "OVRACONF.SYS" (from the first entry; left alone for an empty
// list, so that the next start still finds its server) and "ovraconf.json".
// Failures are silent.
void WriteServerListFiles(const std::filesystem::path& setup_folder, const std::vector<RemoteServerEntry>& servers);

}  // namespace ovra
