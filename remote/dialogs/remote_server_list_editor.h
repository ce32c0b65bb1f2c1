#pragma once

#include "foundation/remote_server_entry.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ovra {

// What the remote server list dialog (COvraConf) edits: a working copy of
// the configured servers, one list line each. Qt-free; the dialog shows the
// selected entry and forwards.
class RemoteServerListEditor {
public:
    // What the dialog's controls hold for one entry when it is stored.
    struct TypedValues {
        std::u16string folder;
        // The address control's text (dotted IPv4 or IPv6); nullopt when the
        // user did not type into it since the entry was shown, so an entry
        // keeps an address the control could not show as it was.
        std::optional<std::string> address;
        std::u16string port;
    };

    void SetRemoteList(std::vector<RemoteServerEntry> list) { list_ = std::move(list); }
    const std::vector<RemoteServerEntry>& List() const { return list_; }
    std::vector<RemoteServerEntry> TakeList() { return std::move(list_); }
    std::size_t Size() const { return list_.size(); }

    // "{address}:{port}": dotted decimal for IPv4, the standard text form
    // for IPv6.
    static std::u16string LineText(const RemoteServerEntry& entry);
    std::vector<std::u16string> Lines() const;

    // The port field read as a signed decimal number (leading blanks and a
    // sign allowed, reading stops at the first other character; no digits
    // read as 0), clamped to 0-65535.
    static std::uint16_t ParsePort(std::u16string_view text);
    // An address text as the control gives it; nullopt when it is no IPv4
    // or IPv6 address. A blank text is 0.0.0.0, as the blank control reads.
    static std::optional<boost::asio::ip::address> ParseAddress(std::string_view text);

    // Nothing when `index` is not below the size. An address text that is
    // no address keeps the entry's address.
    void StoreEntry(std::size_t index, const TypedValues& values);
    // Appends the new entry: no folder, 0.0.0.0, port 80.
    void Add();
    // False when `index` is not below the size.
    bool Remove(std::size_t index);

private:
    std::vector<RemoteServerEntry> list_;
};

}  // namespace ovra
