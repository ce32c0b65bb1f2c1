// Feeds arbitrary bytes to the machine model's readers of outside text: log
// lines, colour texts, legacy state texts, state names from monitoring data
// and state definitions from JSON. Any crash, hang or sanitizer report is a
// fault, and so is a broken promise checked below.
#include "foundation/color_text.h"
#include "foundation/json_reader.h"
#include "machines/log/log_files.h"
#include "machines/log/log_lines.h"
#include "machines/states/machine_state_table.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    const ovra::ParsedLogLine parsed = ovra::ParseLogTimestamp(text);
    if (parsed.ok && (parsed.rest.data() < text.data() || parsed.rest.data() + parsed.rest.size() > text.data() + size))
        std::abort();  // the rest must view the line

    for (const char c : ovra::EscapeLogText(text))
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            std::abort();  // caller text must never start a line

    if ((ovra::ParseHexColor(text) & 0xFF000000u) != 0)
        std::abort();

    ovra::MachineStateTable table;
    table.ApplyLegacyStateText(ovra::StateId(static_cast<std::uint16_t>(size % 10), ovra::StateKind(size % 11)), text);
    (void)ovra::FindStateIdByName(table, text);
    (void)table.LegacyStateText(ovra::kSetupState, true, true);

    const ovra::JsonParseResult json = ovra::ParseJson(text);
    const ovra::StateDefinition definition = ovra::StateDefinition::FromJson(json.value);
    table.SetByKind(ovra::StateId::FromJson(json.value), definition);
    (void)table.IdFromJson(json.value);
    (void)definition.ToJson();
    return 0;
}
