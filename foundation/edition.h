#pragma once

#include <cstdint>
#include <string_view>

namespace ovra {

// The product edition fixed at build time. Behaviour that differs by edition
// asks GetEdition(); this build is always edition 2, "OvraDNC LT".
enum class ProductEdition : std::uint8_t {
    OvraDnc = 1,
    OvraDncLt = 2,
    OvraClient = 3,
    Velden = 4,
};

std::uint8_t GetEdition();

// The edition's name as sent in "User-Agent": "OvraDNC", "OvraDNCLT",
// "OvraCLIENT", "Velden", or "Unknown" for any other number.
std::string_view EditionName(std::uint8_t edition);

// Test-only: runs the other editions' paths for the lifetime of the object.
// Product code never creates one. Not thread-safe against concurrent readers;
// create it before the threads that read the edition start.
class EditionOverride {
public:
    explicit EditionOverride(std::uint8_t edition);
    ~EditionOverride();
    EditionOverride(const EditionOverride&) = delete;
    EditionOverride& operator=(const EditionOverride&) = delete;

private:
    std::uint8_t previous_;
};

}  // namespace ovra
