#pragma once

#include "machines/registry/transfer_file.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ovra {

// The programs of one transfer. A copy shares every temporary file; a moved
// set leaves its source's list empty.
struct TransferFileSet {
    std::vector<TransferFile> files;  // the programs, in order
    TransferFile combined;            // the one file actually transferred (or the folder of a listing request)
    bool error = false;               // building or storing the set failed
    std::string errorText;
    std::uint8_t kind = 0;  // transfer kind of the request; 2 and 5 may carry monitoring commands

    TransferFileSet() = default;
    TransferFileSet(const TransferFileSet&) = default;
    TransferFileSet& operator=(const TransferFileSet&) = default;
    TransferFileSet(TransferFileSet&& source) noexcept
        : files(std::move(source.files)), combined(std::move(source.combined)), error(source.error),
          errorText(std::move(source.errorText)), kind(source.kind)
    {
        source.files.clear();
    }
    TransferFileSet& operator=(TransferFileSet&& source) noexcept
    {
        if (this == &source)
            return *this;
        files = std::move(source.files);
        source.files.clear();
        combined = std::move(source.combined);
        error = source.error;
        errorText = std::move(source.errorText);
        kind = source.kind;
        return *this;
    }
};

}  // namespace ovra
