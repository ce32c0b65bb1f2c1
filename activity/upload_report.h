#pragma once

#include "machines/dnc_configuration.h"

#include <cstddef>
#include <filesystem>
#include <istream>
#include <optional>
#include <string>
#include <string_view>

namespace ovra {

// An e-mail body stops taking report lines once it is longer than this.
inline constexpr std::size_t kUploadEmailBodyLimit = 10'240;

// Appends CR LF and each line of the report with CR LF; once the body is
// longer than the limit, CR LF and a closing sentence end it.
void AppendReportLines(std::string& body, std::istream& report);

// What comparing one stored upload with the program sent to the machine gave.
struct UploadReport {
    std::optional<bool> identical;  // set when a comparison was made
    std::string body;               // the e-mail body; meaningful when `email`
    bool email = false;             // "RM:" names recipients: an "UPLOAD" e-mail is due
};

// Compares the stored program with its counterpart when "CP:" is set, or when
// "RM:" is set with "EC:", and the two are not one path; the report goes to
// `report` (a temporary file of the caller's), whose differences join the
// body with "EC:". This edition keeps no report ("CP:" hands it to an outbox
// only edition 1 has), so the report file is removed before returning.
UploadReport ReportUploadedProgram(const DncConfiguration& dnc, std::string_view machine,
                                   const std::filesystem::path& program, const std::filesystem::path& counterpart,
                                   const std::filesystem::path& report);

}  // namespace ovra
