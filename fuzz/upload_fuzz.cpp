// Arbitrary bytes received from a machine, through the reading steps of an
// upload as they run on a received file, here in memory: trimming by the
// receive start and end texts, format detection, the splitter (line by line
// with restyling, or element by element), the typed conversion to the
// configured Mazatrol model and the monitoring commands a Mazatrol name or
// work number carries.
//
// Input: a format byte (0 detects it; 1 to 16), a flag byte, then the
// machine's settings as "CorlaConf.sys" key lines up to the first empty line,
// then the received data. Any crash, hang or sanitizer report is a fault, and
// so is a broken promise checked below:
// - the trimmed data is exactly what lies from the first complete start text
//   to the next complete end text, each kept as its flag says;
// - a program number found in a line obeys the "RG:" length, which never
//   exceeds the longest file name;
// - the splitter's request kind is one of 0 to 4 and its programs are named.
#include "activity/part_numbers/machine_commands.h"
#include "activity/transfers/program_element.h"
#include "activity/transfers/program_name_rules.h"
#include "activity/uploads/upload_analysis.h"
#include "activity/uploads/upload_processing.h"
#include "machines/config/machine_configuration.h"
#include "machines/legacy/legacy_dnc_keys.h"
#include "machines/log/logger.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

namespace {

struct NullLogger : ovra::ILogger {
    void LogError(std::string_view, std::string) override {}
};

void Require(bool condition)
{
    if (!condition)
        std::abort();
}

// What the trimming must give, found the plain way; nullopt when the start
// text never occurs (the data then stays as received).
std::optional<std::string> ExpectedTrim(std::string_view data, const ovra::DncConfiguration& dnc)
{
    std::size_t begin = 0;
    std::string out;
    if (!dnc.text_rs.empty()) {
        const std::size_t start = data.find(dnc.text_rs);
        if (start == std::string_view::npos)
            return std::nullopt;
        begin = start + dnc.text_rs.size();
        if (dnc.flag_ne_0)
            out = dnc.text_rs;
    }
    const std::size_t end = dnc.text_re.empty() ? std::string_view::npos : data.find(dnc.text_re, begin);
    if (end == std::string_view::npos)
        return out.append(data.substr(begin));
    out.append(data.substr(begin, end - begin));
    if (dnc.flag_ne_1)
        out.append(dnc.text_re);
    return out;
}

std::string Trim(std::string data, const ovra::DncConfiguration& dnc)
{
    if (dnc.text_rs.empty() && dnc.text_re.empty())
        return data;
    std::istringstream in(data);
    std::ostringstream out;
    const bool started = ovra::CopyBetweenTexts(in, out, dnc.text_rs, dnc.flag_ne_0, dnc.text_re, dnc.flag_ne_1);
    const std::optional<std::string> expected = ExpectedTrim(data, dnc);
    Require(started == expected.has_value());
    if (!started)
        return data;
    Require(out.str() == *expected);
    return out.str();
}

void CheckLinePrograms(const ovra::UploadAnalysis& analysis, const ovra::DncConfiguration& dnc)
{
    Require(analysis.Request() >= 0 && analysis.Request() <= 4);
    for (const ovra::TransferFile& program : analysis.Programs()) {
        Require(program.name.has_value() && !program.name->empty());
        const std::optional<std::size_t> limit = ovra::ProgramNumberLength(dnc);
        if (analysis.Format() == ovra::kWholeProgramFormat || !limit)
            continue;
        Require(program.name->size() <= *limit && *limit <= ovra::kMaxProgramNameLength);
        Require(!dnc.flag_rg_less || program.name->size() == *limit);
    }
}

// Mazatrol uploads may carry monitoring commands in their name or work
// number, as upload processing reads them.
void ParseMazatrolCommands(const ovra::UploadAnalysis& analysis, const ovra::MachineConfiguration& configuration)
{
    const std::optional<std::string> name = analysis.Info().ProgramName();
    const std::optional<std::uint32_t> work = analysis.Info().WorkNumber(0);
    if (name)
        (void)ovra::ParseMachineCommands(*name, configuration, analysis.Standard());
    if (work)
        (void)ovra::ParseMachineCommands(std::to_string(*work), configuration, analysis.Standard());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const auto format = static_cast<ovra::TransferFormat>(data[0] % 17);
    const std::uint8_t flags = data[1];
    std::string_view rest(reinterpret_cast<const char*>(data) + 2, size - 2);

    static const ovra::MachineConfiguration kDefaults;
    ovra::MachineConfiguration configuration = kDefaults;
    configuration.monitoring.mazak_program_name = (flags & 1) != 0;
    configuration.monitoring.mazak_work_number = (flags & 2) != 0;
    if ((flags & 4) != 0)
        configuration.monitoring.call_program_command = "P";
    NullLogger log;
    bool ctrl_z = false;
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        const std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
        if (line.empty())
            break;
        ovra::ApplyLegacyDncLine(line, {configuration.name, configuration.dnc, ctrl_z}, {&log, "fuzz"});
    }
    const ovra::DncConfiguration& dnc = configuration.dnc;

    std::istringstream received(Trim(std::string(rest), dnc));
    const ovra::TransferFormat resolved = format != 0 ? format : ovra::DetectTransferFormat(received);
    ovra::TransferFile templ;
    templ.time = 1;
    ovra::UploadAnalysis analysis(configuration, templ, resolved, ovra::CycleStandard{});
    std::ostringstream converted;
    if (ovra::IsMazatrolFormat(resolved)) {
        analysis.ReadStream(received);
        const ovra::TransferFormat target = ovra::TargetFormatForModel(resolved, dnc.mode_gr);
        if (target != resolved)
            ovra::ConvertTypedUpload(received, converted, resolved, target, analysis.Info());
    } else {
        ovra::RewindStream(received);
        (void)ovra::ConvertTextUpload(received, converted, dnc, analysis);
    }
    analysis.Finish();

    if (ovra::IsMazatrolFormat(analysis.Format()))
        ParseMazatrolCommands(analysis, configuration);
    else
        CheckLinePrograms(analysis, dnc);
    return 0;
}
