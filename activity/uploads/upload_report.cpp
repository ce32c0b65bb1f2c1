/*
 * Compares a stored upload with its counterpart and turns the differences into an outbox file, an
 * e-mail, or both. ReportUploadedProgram owns the temporary report file and queues the results,
 * while CompareUploadedProgram decides what is due and fills the body through AppendReportLines.
 * Both outputs draw on the same report, so its text must be in the body before the file is handed
 * on or dropped.
 */
#include "activity/uploads/upload_report.h"

#include "activity/updates/machine_update_makers.h"
#include "activity/transfers/temporary_paths.h"
#include "foundation/read_line.h"
#include "machines/registry/machine_entry.h"
#include "nc/compare_report.h"

#include <fmt/format.h>

#include <fstream>

namespace ovra {

void AppendReportLines(std::string& body, std::istream& report)
{
    body += "\r\n";
    std::string line;
    while (ReadLineAnyEnding(report, line)) {
        body += line;
        body += "\r\n";
        // Tested after the line is added, so the body passes the limit by that line: 10,200 bytes
        // plus a 60-byte line and CR LF gives 10,262, and reading stops.
        if (body.size() > kUploadEmailBodyLimit) {
            body += "\r\nMore changes are present but have been excluded to limit the size of this email.";
            return;
        }
    }
}

UploadReport CompareUploadedProgram(const DncConfiguration& dnc, std::string_view machine,
                                    const std::filesystem::path& program, const std::filesystem::path& counterpart,
                                    const std::filesystem::path& report)
{
    UploadReport result;
    const std::string& recipients = dnc.receive.text_1;
    result.email = !recipients.empty();
    if (result.email)
        result.body = fmt::format("Machine {} uploaded {}", machine, program.string());

    // With "EC:" alone and no recipients nothing would use the differences, so no comparison is
    // made and `identical` stays empty, which is distinct from false.
    const bool compare = dnc.flag_cp || (result.email && dnc.flag_ec);
    if (!compare || program == counterpart)
        return result;
    result.identical = CompareFilesToReport(program, counterpart, report);
    if (dnc.flag_ec && !*result.identical) {
        std::ifstream in(report, std::ios::binary);
        AppendReportLines(result.body, in);
    }
    // "EC:" by itself does not keep the file, since its text is already in the body.
    result.keep_report = dnc.flag_cp && !*result.identical;
    return result;
}

std::optional<bool> ReportUploadedProgram(MachineEntry& machine, const AppPathConfiguration& paths,
                                          const std::filesystem::path& program,
                                          const std::optional<std::filesystem::path>& counterpart)
{
    const DncConfiguration& dnc = machine.configuration.dnc;
    const std::string& name = machine.configuration.name;
    // Owned from the start: whatever path the steps below take, the report
    // goes with its last holder unless the outbox keeps it.
    std::shared_ptr<OvraTemporaryFile> report = MakeSharedTemporaryFile(NewOwnedTemporaryFile(paths));
    // Without a counterpart (none lies inside the download folder) the
    // program is compared with itself, which makes no comparison.
    const UploadReport result =
        CompareUploadedProgram(dnc, name, program, counterpart.value_or(program), report->Path());
    if (result.keep_report)
        machine.runtime.QueueFile(OutboxFile{std::move(report), fmt::format("COMPARE-{}", name)});
    // Does nothing after the move above; otherwise it drops the last holder.
    report.reset();
    if (result.email)
        machine.runtime.QueueEmail(MakeEmailMessage(dnc.receive.text_1, "UPLOAD", result.body));
    return result.identical;
}

}  // namespace ovra
