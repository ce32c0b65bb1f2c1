/*
 * Sets up a cycle standard from a part number, which comes either from a command line or from
 * inside a program. Programs are read as structured elements or as text lines, depending on their
 * format, and text lines go through ApplyPartNumberCommand just as machine commands do. The part
 * number is stored before LookUp runs, because the look-up file is searched for the stored number.
 * Times written in the line itself are applied last and so override looked-up ones.
 */
#include "activity/part_numbers/part_lookup.h"

#include "activity/transfers/mazatrol.h"
#include "activity/part_numbers/part_lookup_file.h"
#include "activity/part_numbers/part_number_command.h"
#include "activity/sql_export/sql_queue_manager.h"
#include "activity/transfers/transfer_line_filter.h"
#include "foundation/checked_parse.h"
#include "foundation/read_line.h"
#include "machines/config/machine_configuration.h"

#include <algorithm>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

namespace ovra {

// The result is the database's answer alone: with false, the standard can still hold values from
// the look-up file.
bool LookUp(CycleStandard& standard, const MachineConfiguration& configuration)
{
    // An unset folder would make this a relative path, and the file would be looked for in the
    // working directory.
    if (!configuration.dnc.download_folder.empty())
        ReadPartLookupFile(standard, std::filesystem::path(configuration.dnc.download_folder) / "_MLOOKUP.TXT");
    // The part number goes to the database only as a bound value of the
    // manager's own statement, never spliced into SQL text.
    return SQLQueueManager::Instance().LookUpPart(configuration, standard);
}

// Each return of false comes before the standard is touched, so a caller may try another command
// or line with the same object. True means the command was accepted, even if it held no part
// number or no times.
bool ApplyPartNumberCommand(CycleStandard& standard, std::string_view line, std::string_view command,
                            const MachineConfiguration& configuration)
{
    if (command.empty())
        return false;
    PartNumberCommand parsed;
    if (!ParsePartNumberCommand(line, command, configuration.monitoring.extended_charset, parsed) || parsed.head == 2)
        return false;

    if (parsed.part)
        standard.SetPartNumber(*parsed.part);
    standard.source = CycleStandardSource::User;
    LookUp(standard, configuration);
    // Set after LookUp, which may have set a multiplier from the look-up file: the one that holds
    // in the end is the line's, or 1 when the line has none.
    standard.SetMultiplier(parsed.multiplier.value_or(1));

    if (!parsed.value1)
        return true;
    const bool minutes = standard.minutes != 0;
    // A line with just a first value keeps the standard's present secondary value.
    const auto secondary = [&] {
        return parsed.value2 ? ParseInt32(*parsed.value2).value : standard.SecondaryForUpdate();
    };
    switch (standard.type) {
    case CycleStandardType::MinMax: {
        const std::int32_t time1 = ParseCycleTimeTextNarrow(minutes, *parsed.value1);
        if (parsed.value2) {
            const std::int32_t time2 = ParseCycleTimeTextNarrow(minutes, *parsed.value2);
            // The two times may come in either order: 90 and 60 give the limits 60 and 90.
            standard.SetMinMaxLimits(std::min(time1, time2), std::max(time1, time2));
        } else {
            // A single time moves the band and keeps its width: limits 100 and 140 with a new time
            // of 200 become 180 and 220. The sums are made in 64 bits, as they can pass the 32-bit
            // range.
            const std::int64_t half =
                (std::int64_t{standard.UpperLimitSeconds()} - std::int64_t{standard.LowerLimitSeconds()}) / 2;
            const auto clamp = [](std::int64_t v) {
                return static_cast<std::int32_t>(std::clamp<std::int64_t>(
                    v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
            };
            standard.SetMinMaxLimits(clamp(time1 - half), clamp(time1 + half));
        }
        break;
    }
    case CycleStandardType::Ideal:
        standard.SetLimits(standard.type, ParseCycleTimeTextNarrow(minutes, *parsed.value1), secondary());
        break;
    case CycleStandardType::CycleCount:
        standard.SetLimits(standard.type, ParseInt32(*parsed.value1).value, secondary());
        break;
    case CycleStandardType::CycleRate:
        standard.SetRateLimits(ParseDecimalLead(*parsed.value1), secondary());
        break;
    default:
        break;
    }
    return true;
}

namespace {

bool ReadStructuredPartNumber(CycleStandard& standard, std::istream& in, const MachineConfiguration& configuration,
                              TransferFormat format)
{
    MazatrolProgramInfo info(configuration.dnc.digit_cm);
    PositionElementStream(in, format);
    ProgramElement element;
    while (ReadTypedElement(in, element, format))
        info.Feed(element);

    std::optional<std::string> part;
    // The program name goes first; the work number is tried when the name is switched off or
    // absent.
    if (configuration.monitoring.mazak_program_name)
        part = info.ProgramName();
    if (!part && configuration.monitoring.mazak_work_number) {
        if (const auto work = info.WorkNumber(0))
            part = std::to_string(*work);
    }
    if (!part)
        return false;
    standard.SetPartNumber(*part);
    standard.source = CycleStandardSource::User;
    LookUp(standard, configuration);
    return true;
}

bool ReadTextPartNumber(CycleStandard& standard, std::istream& in, const MachineConfiguration& configuration)
{
    const std::string& command = configuration.monitoring.part_program_command;
    if (command.empty())
        return false;
    std::string line;
    std::vector<NcToken> tokens;
    while (ReadLineAnyEnding(in, line)) {
        // The command is compared with the line as restyled by the transmit settings, not as it
        // stands in the file.
        RestyleNcBlock(line, configuration.dnc.transmit, tokens);
        // A line that is refused, such as one for head 2, does not end the reading; a later line
        // may still give the part.
        if (ApplyPartNumberCommand(standard, line, command, configuration))
            return true;
    }
    return false;
}

}  // namespace

bool ReadPartNumberFromProgram(CycleStandard& standard, const std::filesystem::path& path,
                               const MachineConfiguration& configuration, TransferFormat format)
{
    // Text mode could alter bytes on Windows, which would upset the reading of structured
    // programs.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    return ReadPartNumberFromProgram(standard, in, configuration, format);
}

bool ReadPartNumberFromProgram(CycleStandard& standard, std::istream& in, const MachineConfiguration& configuration,
                               TransferFormat format)
{
    if (format == 0) {
        format = DetectTransferFormat(in);
        // Detection has read from the stream; without going back, the readers would miss the head
        // of the program.
        RewindStream(in);
    }
    if (IsMazatrolFormat(format))
        return ReadStructuredPartNumber(standard, in, configuration, format);
    return ReadTextPartNumber(standard, in, configuration);
}

}  // namespace ovra
