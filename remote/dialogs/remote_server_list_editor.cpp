/*
 * Keeps a working list of servers, renders its entries as text lines and turns typed text back
 * into entry fields. The list is set, changed by index through StoreEntry, Add and Remove, and
 * then moved out. An index is a position, so after Remove the entries behind the removed one move
 * down by one.
 */
#include "remote/dialogs/remote_server_list_editor.h"

#include "foundation/text_conversion.h"

#include <fmt/format.h>

#include <boost/system/error_code.hpp>

namespace ovra {

std::u16string RemoteServerListEditor::LineText(const RemoteServerEntry& entry)
{
    return FromUtf8(fmt::format("{}:{}", entry.address.to_string(), entry.port));
}

std::vector<std::u16string> RemoteServerListEditor::Lines() const
{
    std::vector<std::u16string> lines;
    lines.reserve(list_.size());
    for (const RemoteServerEntry& entry : list_)
        lines.push_back(LineText(entry));
    return lines;
}

// Reads a numeric prefix and clamps it: " 8080x" gives 8080, "70000" gives 65535, and "-5" or an
// empty text gives 0.
std::uint16_t RemoteServerListEditor::ParsePort(std::u16string_view text)
{
    std::size_t at = 0;
    while (at < text.size() && (text[at] == u' ' || text[at] == u'\t'))
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == u'-' || text[at] == u'+'))
        negative = text[at++] == u'-';
    // Saturates well above the limit, so no count of digits overflows.
    std::int64_t value = 0;
    for (; at < text.size() && text[at] >= u'0' && text[at] <= u'9'; ++at)
        value = std::min<std::int64_t>(value * 10 + (text[at] - u'0'), 1'000'000);
    if (negative || value < 0)
        return 0;
    return static_cast<std::uint16_t>(std::min<std::int64_t>(value, 65535));
}

std::optional<boost::asio::ip::address> RemoteServerListEditor::ParseAddress(std::string_view text)
{
    // make_address rejects an empty string, so without this branch a blank control would count as
    // no address and StoreEntry would keep the old one.
    if (text.empty())
        return boost::asio::ip::address(boost::asio::ip::address_v4::any());
    boost::system::error_code error;
    const boost::asio::ip::address address = boost::asio::ip::make_address(std::string(text), error);
    if (error)
        return std::nullopt;
    return address;
}

void RemoteServerListEditor::StoreEntry(std::size_t index, const TypedValues& values)
{
    if (index >= list_.size())
        return;
    RemoteServerEntry& entry = list_[index];
    entry.path = std::filesystem::path(ToUtf8(values.folder));
    // Folder and port are overwritten on each store, the address just when it was typed and
    // parses: a typed "1.2.3" leaves the old address in place.
    if (values.address) {
        if (auto address = ParseAddress(*values.address))
            entry.address = *address;
    }
    entry.port = ParsePort(values.port);
}

void RemoteServerListEditor::Add()
{
    list_.push_back(RemoteServerEntry{});
}

bool RemoteServerListEditor::Remove(std::size_t index)
{
    if (index >= list_.size())
        return false;
    list_.erase(list_.begin() + static_cast<std::ptrdiff_t>(index));
    return true;
}

}  // namespace ovra
