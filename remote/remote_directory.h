#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace ovra {

class JsonValue;

// One entry of a folder the server keeps for a machine, in the order the
// server lists them.
struct DncDirectoryEntry {
    // The server's UTF-8 text. It names something on the server: it becomes
    // a local path only through the folder containment helper.
    std::string name;
    std::uint64_t size = 0;  // bytes
    bool folder = false;

    friend bool operator==(const DncDirectoryEntry&, const DncDirectoryEntry&) = default;
};

// The entries of a listing reply's "files" (anything but an array: none):
// "name" (text, empty when missing), "size" (unsigned 64-bit, 0 when missing
// or negative, a double truncated), "folder" (only the flag true counts).
std::vector<DncDirectoryEntry> ReadDirectoryEntriesFromJson(const JsonValue& files);

// The four callables the remote send and receive dialog gets, bound by role.
// A listing blocks for at most its wait and throws std::runtime_error with the
// text the user sees; a queue request returns at once.
struct RemoteTransferCallables {
    using List = std::function<std::vector<DncDirectoryEntry>(std::string_view machine_name, std::u16string_view folder)>;
    using Queue = std::function<void(std::string_view machine_name, std::u16string_view file)>;
    List list_tx;   // station to machine: the server's download folder
    List list_rx;   // machine to station
    Queue queue_tx;
    Queue queue_rx;
};

}  // namespace ovra
