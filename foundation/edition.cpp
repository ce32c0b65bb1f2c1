/*
 * Keeps the current edition number in one process-wide atomic that starts at the build's edition.
 * EditionOverride swaps the number and its destructor puts the old one back, so nested overrides
 * must end in reverse order of creation.
 */
#include "foundation/edition.h"

#include <atomic>

namespace ovra {
namespace {

constexpr std::uint8_t kBuildEdition = static_cast<std::uint8_t>(ProductEdition::OvraDncLt);

std::atomic<std::uint8_t>& CurrentEdition()
{
    static std::atomic<std::uint8_t> edition{kBuildEdition};
    return edition;
}

}  // namespace

std::uint8_t GetEdition()
{
    return CurrentEdition().load(std::memory_order_relaxed);
}

std::string_view EditionName(std::uint8_t edition)
{
    switch (edition) {
    case 1: return "OvraDNC";
    case 2: return "OvraDNCLT";
    case 3: return "OvraCLIENT";
    case 4: return "Velden";
    default: return "Unknown";
    }
}

EditionOverride::EditionOverride(std::uint8_t edition) : previous_(CurrentEdition().exchange(edition)) {}

EditionOverride::~EditionOverride()
{
    CurrentEdition().store(previous_);
}

}  // namespace ovra
