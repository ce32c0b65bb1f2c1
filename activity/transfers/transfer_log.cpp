/*
 * Sends an error to the logger that was set, or to the one from GetLogger when none was.
 */
#include "activity/transfers/transfer_log.h"

#include "machines/log/logger.h"

#include <string>

namespace ovra {

void TransferLog::Error(std::string_view message) const
{
    if (logger) {
        logger->LogError(message, std::string(machine));
        return;
    }
    GetLogger()->LogError(message, std::string(machine));
}

}  // namespace ovra
