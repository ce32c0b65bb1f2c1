#pragma once

#include <compare>
#include <cstdint>

namespace ovra {

// The address of one machine: a server (its position in the configured server
// list), a group 0-15 and a channel 0-7, so one server holds 128 machines.
// Group or channel 255 marks an invalid specifier; the server index takes no
// part in validity. Specifiers order by server, group, channel.
class MachineSpecifier {
public:
    static constexpr std::uint8_t kGroupCount = 16;
    static constexpr std::uint8_t kChannelCount = 8;
    static constexpr std::uint8_t kInvalid = 255;
    static constexpr unsigned kMachinesPerServer = kGroupCount * kChannelCount;

    // "None": server 0, group and channel 255.
    constexpr MachineSpecifier() = default;

    // Out-of-range parts are stored as 255, never rejected.
    constexpr MachineSpecifier(std::uint16_t server, unsigned group, unsigned channel)
        : server_(server),
          group_(group < kGroupCount ? static_cast<std::uint8_t>(group) : kInvalid),
          channel_(channel < kChannelCount ? static_cast<std::uint8_t>(channel) : kInvalid)
    {
    }

    constexpr MachineSpecifier(unsigned group, unsigned channel) : MachineSpecifier(0, group, channel) {}

    // The 32-bit word form: server in bits 0-15, group 16-23, channel 24-31.
    static constexpr MachineSpecifier FromPacked(std::uint32_t word)
    {
        MachineSpecifier s;
        s.server_ = static_cast<std::uint16_t>(word & 0xFFFFu);
        s.group_ = static_cast<std::uint8_t>((word >> 16) & 0xFFu);
        s.channel_ = static_cast<std::uint8_t>(word >> 24);
        return s;
    }
    constexpr std::uint32_t Packed() const
    {
        return std::uint32_t{server_} | (std::uint32_t{group_} << 16) | (std::uint32_t{channel_} << 24);
    }

    constexpr std::uint16_t Server() const { return server_; }
    constexpr std::uint8_t Group() const { return group_; }
    constexpr std::uint8_t Channel() const { return channel_; }

    constexpr bool IsValid() const { return group_ < kGroupCount && channel_ < kChannelCount; }
    constexpr bool IsInvalid() const { return !IsValid(); }

    // Throws std::runtime_error "Machine specifier is invalid" when invalid:
    // the test every lookup that must produce an existing entry makes first.
    void RequireValid() const;

    // Steps in place to the next machine of the same server: after channel 7
    // comes channel 0 of the next group; after (15, 7) group and channel both
    // become 255. An invalid specifier stays as it is.
    MachineSpecifier& Next();

    friend constexpr bool operator==(const MachineSpecifier&, const MachineSpecifier&) = default;
    friend constexpr std::strong_ordering operator<=>(const MachineSpecifier&, const MachineSpecifier&) = default;

private:
    std::uint16_t server_ = 0;
    std::uint8_t group_ = kInvalid;
    std::uint8_t channel_ = kInvalid;
};

constexpr bool IsValidPackedSpecifier(std::uint32_t word)
{
    return MachineSpecifier::FromPacked(word).IsValid();
}

// The single number window messages carry: server x 128 + group x 8 + channel.
using MachineIndex = std::uint32_t;

// Meant for valid specifiers; an invalid one gives a number that does not
// decode back to it.
constexpr MachineIndex MachineIndexOf(const MachineSpecifier& machine)
{
    return MachineIndex{machine.Server()} * MachineSpecifier::kMachinesPerServer + machine.Group() * 8u +
           machine.Channel();
}

// Always valid; server indexes past 65535 wrap to 16 bits.
constexpr MachineSpecifier MachineSpecifierFromIndex(MachineIndex index)
{
    return MachineSpecifier(static_cast<std::uint16_t>(index / MachineSpecifier::kMachinesPerServer),
                            (index / 8) % 16, index % 8);
}

}  // namespace ovra
