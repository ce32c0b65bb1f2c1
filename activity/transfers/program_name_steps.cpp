#include "activity/transfers/program_name_steps.h"

#include "activity/transfers/program_name_rules.h"

namespace ovra {

void StripLeadingZeros(std::string& name)
{
    std::size_t zeros = 0;
    while (zeros + 1 < name.size() && name[zeros] == '0')
        ++zeros;
    name.erase(0, zeros);
}

void PadWithZeros(std::string& name, std::size_t length)
{
    const std::size_t count = Utf8CharacterCount(name);
    if (count < length)
        name.insert(0, length - count, '0');
}

void ChooseSubFolderByName(std::string& name, std::string& sub_folder, std::string_view lead_text,
                           std::int32_t minimum)
{
    // "_" pads: a NUL would end the name for the file system and cut off the
    // extension that follows; sending and storing must pad alike.
    const std::size_t count = Utf8CharacterCount(name);
    if (minimum > 0 && count < static_cast<std::size_t>(minimum))
        name.append(static_cast<std::size_t>(minimum) - count, '_');
    if (!lead_text.empty()) {
        sub_folder = std::string(lead_text) + name.substr(0, Utf8PrefixBytes(name, 1));
        name.insert(0, lead_text);
    } else {
        sub_folder = name.substr(0, Utf8PrefixBytes(name, 2));
    }
}

std::string_view NamePrefix(const RemoteRequestSettings& settings, TransferFormat format)
{
    return format == 15 ? settings.text_10 : settings.text_9;
}

}  // namespace ovra
