#pragma once

#include <string_view>

namespace ovra {

class ILogger;

// Where the transfer code reports a failure: the error log, with the
// machine's name as context.
struct TransferLog {
    ILogger* logger = nullptr;  // the station's logger when null
    std::string_view machine;

    void Error(std::string_view message) const;
};

}  // namespace ovra
