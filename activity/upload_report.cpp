/*
 * Compares an uploaded program with its counterpart and builds the e-mail body from a heading and,
 * if they differ, the report's lines. The report file serves only as a passage between the two
 * steps.
 */
#include "activity/upload_report.h"

#include "foundation/read_line.h"
#include "nc/compare_report.h"

#include <fmt/format.h>

#include <fstream>
#include <system_error>

namespace ovra {

void AppendReportLines(std::string& body, std::istream& report)
{
    body += "\r\n";
    std::string line;
    while (ReadLineAnyEnding(report, line)) {
        body += line;
        body += "\r\n";
        // Tested after the append and including the heading, so lines are never cut and a body of
        // exactly 10,240 bytes still takes another.
        if (body.size() > kUploadEmailBodyLimit) {
            body += "\r\nMore changes are present but have been excluded to limit the size of this email.";
            return;
        }
    }
}

UploadReport ReportUploadedProgram(const DncConfiguration& dnc, std::string_view machine,
                                   const std::filesystem::path& program, const std::filesystem::path& counterpart,
                                   const std::filesystem::path& report)
{
    UploadReport result;
    const std::string& recipients = dnc.receive.text_1;
    result.email = !recipients.empty();
    if (result.email)
        result.body = fmt::format("Machine {} uploaded {}", machine, program.string());

    const bool compare = dnc.flag_cp || (result.email && dnc.flag_ec);
    if (!compare || program == counterpart)
        return result;
    result.identical = CompareFilesToReport(program, counterpart, report);
    if (dnc.flag_ec && !*result.identical) {
        // The stream closes with this block, before the removal below; Windows would not delete a
        // file still open here.
        std::ifstream in(report, std::ios::binary);
        AppendReportLines(result.body, in);
    }
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing away the result.
    std::filesystem::remove(report, ignored);
    return result;
}

}  // namespace ovra
