#pragma once

#include "machines/config/dnc_configuration.h"

#include <cstddef>
#include <filesystem>
#include <istream>
#include <optional>
#include <string>
#include <string_view>

namespace ovra {

class AppPathConfiguration;
class MachineEntry;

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
    bool keep_report = false;       // "CP:" and the two differ: the report is handed on
};

// Compares the stored program with its counterpart when "CP:" is set, or when
// "RM:" is set with "EC:", and the two are not one path; the report goes to
// `report`, whose differences join the body with "EC:". The report file is
// left for the caller, who hands it on or removes it.
UploadReport CompareUploadedProgram(const DncConfiguration& dnc, std::string_view machine,
                                    const std::filesystem::path& program, const std::filesystem::path& counterpart,
                                    const std::filesystem::path& report);

// The whole step after a program was stored, on a machine whose lock the
// caller holds: the comparison (none without a counterpart) into an owned
// temporary file of the ephemeral folder, the report handed to the machine's
// file outbox as "COMPARE-<machine>" when it is kept (deleted when nothing
// takes it), and the "UPLOAD" e-mail to the e-mail outbox. Returns the
// comparison's result when one was made.
std::optional<bool> ReportUploadedProgram(MachineEntry& machine, const AppPathConfiguration& paths,
                                          const std::filesystem::path& program,
                                          const std::optional<std::filesystem::path>& counterpart);

}  // namespace ovra
