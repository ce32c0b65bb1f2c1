/*
 * Reads and writes the list of remote servers in two forms, a JSON document for any number of them
 * and an older three-line text for one. Start-up reading tries the JSON first and turns to the
 * older text when that yields no entries, so its caller gets at least one entry. Writing produces
 * the older form from the first server only. The parse and format functions work on text alone,
 * while ReadServerListFiles and WriteServerListFiles add the file access.
 */
#include "shell/settings/server_list_files.h"

#include "foundation/json_reader.h"
#include "foundation/json_value.h"
#include "foundation/json_writer.h"
#include "shell/settings/settings_file_io.h"
#include "shell/settings/settings_text.h"

#include <boost/system/error_code.hpp>

namespace ovra {
namespace {

// The error_code overload keeps malformed text from throwing; a default-constructed address is
// IPv4 0.0.0.0.
boost::asio::ip::address AddressFromText(const std::string& text)
{
    boost::system::error_code error;
    const boost::asio::ip::address address = boost::asio::ip::make_address(text, error);
    return error ? boost::asio::ip::address() : address;
}

}  // namespace

std::vector<RemoteServerEntry> ParseServerListJson(std::string_view text)
{
    std::vector<RemoteServerEntry> servers;
    const JsonParseResult parsed = ParseJson(text);
    if (parsed.error != 0)
        return servers;
    const JsonValue& remote = parsed.value.Member("remote");
    if (!remote.IsArray())
        return servers;
    for (const JsonValue& element : remote.ArrayPayload()) {
        RemoteServerEntry entry;
        entry.address = AddressFromText(element.Member("address").AsString({}));
        entry.path = element.Member("path").AsPathOr({});
        entry.port = element.Member("port").AsPortOr(80);
        // An entry is added even when its fields fell back to defaults, so list positions match
        // array positions.
        servers.push_back(std::move(entry));
    }
    return servers;
}

std::optional<std::string> FormatServerListJson(const std::vector<RemoteServerEntry>& servers)
{
    JsonValue document;
    if (!servers.empty()) {
        JsonValue& remote = document["remote"];
        for (const RemoteServerEntry& server : servers) {
            JsonValue entry(JsonObject{});
            entry["address"] = JsonValue(server.address.to_string());
            entry["path"] = JsonValue(PathToUtf8Text(server.path));
            entry["port"] = JsonValue(static_cast<unsigned>(server.port));
            remote.PushBack(std::move(entry));
        }
    }
    StringResult written = DumpJson(document);
    if (written.error != 0)
        return std::nullopt;
    return std::move(written.text);
}

RemoteServerEntry ParseLegacyServerFile(std::optional<std::string_view> text)
{
    RemoteServerEntry entry;
    if (!text)
        return entry;
    SettingsTextReader in(*text);
    std::string path;
    if (in.ReadLine(path))
        entry.path = PathFromSettingsText(path);
    std::int64_t address = 0;
    if (in.ReadInt64(address))
        entry.address = boost::asio::ip::address_v4(static_cast<std::uint32_t>(address));
    std::int64_t port = 0;
    if (in.ReadInt64(port))
        entry.port = static_cast<std::uint16_t>(port);
    return entry;
}

std::string FormatLegacyServerFile(const RemoteServerEntry& server)
{
    // to_v4 throws for an IPv6 address, so the kind is tested first.
    const std::uint32_t address = server.address.is_v4() ? server.address.to_v4().to_uint() : 0;
    SettingsTextWriter out;
    out.Line(FolderLine(server.path));
    out.Int(static_cast<std::int32_t>(address));
    out.Int(server.port);
    return out.Text();
}

std::vector<RemoteServerEntry> ReadServerListFiles(const std::filesystem::path& setup_folder)
{
    std::vector<RemoteServerEntry> servers;
    if (const auto json = ReadSettingsFile(setup_folder, kServerListFileName))
        servers = ParseServerListJson(*json);
    // Also taken when the JSON file exists but yields no servers. ParseLegacyServerFile returns an
    // entry even for nullopt, which keeps the result non-empty.
    if (servers.empty()) {
        const auto legacy = ReadSettingsFile(setup_folder, kLegacyServerFileName);
        servers.push_back(ParseLegacyServerFile(legacy ? std::optional<std::string_view>(*legacy) : std::nullopt));
    }
    return servers;
}

void WriteServerListFiles(const std::filesystem::path& setup_folder, const std::vector<RemoteServerEntry>& servers)
{
    if (!servers.empty())
        WriteSettingsFile(setup_folder, kLegacyServerFileName, FormatLegacyServerFile(servers.front()));
    if (const auto json = FormatServerListJson(servers))
        WriteSettingsFile(setup_folder, kServerListFileName, *json);
}

}  // namespace ovra
