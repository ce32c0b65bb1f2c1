/*
 * Converts the dashboard layout between its struct, JSON and a file, and works out from the
 * machine list which slots are shown. Reading passes from file text through the parser to
 * ShopFloorLayoutFromJson, and a failure on the way hands that function a null value, so the
 * caller still gets a complete default layout. Writing runs the opposite way and reports failure
 * by its result. The shown flags come from the list alone and stay out of the JSON.
 */
#include "monitoring/shop_floor_dashboard/shop_floor_layout.h"

#include "foundation/json_reader.h"
#include "foundation/json_value.h"
#include "foundation/json_writer.h"
#include "machines/config/server_file_text.h"
#include "machines/registry/locked_machine.h"
#include "machines/registry/machine_registry.h"
#include "monitoring/table_dashboard/monitoring_list.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <optional>

namespace ovra {

namespace {

constexpr double kCentre = 0.5;

// Only the finite test is made here, no range check: 1.7 stays 1.7. An infinite fraction times a
// picture width of 0 would be NaN, which the icon geometry does not expect.
double FractionOr(const JsonValue& value)
{
    if (!value.IsNumber()) {
        return kCentre;
    }
    const double fraction = value.AsDouble(kCentre);
    return std::isfinite(fraction) ? fraction : kCentre;
}

int IntOr(const JsonValue& value, int fallback)
{
    return value.AsInt(fallback);
}

// An empty file gives an empty string, not nullopt, which is kept for a file that can't be read.
// Binary mode hands the parser the bytes unchanged.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        return std::nullopt;
    }
    return text;
}

bool IsMonitored(MachineRegistry& registry, const MachineSpecifier& machine)
{
    LockedMachine locked(registry.GetMachine(machine));
    return locked.Configuration().monitoring.AreSourcesSet();
}

}  // namespace

ShopFloorLayout ShopFloorLayoutFromJson(const JsonValue& root)
{
    ShopFloorLayout layout;
    // Read as 64 bits and clamped before narrowing, so 5000000000 becomes 30 instead of wrapping.
    // A missing value reads as 0 and is raised to 10.
    const std::int64_t multiplier = root["multiplier"].AsInt64(0);
    layout.multiplier = static_cast<int>(std::clamp<std::int64_t>(multiplier, kSmallestIconScale, kLargestIconScale));

    const JsonValue& window = root["window"];
    layout.left = IntOr(window["left"], 0);
    layout.top = IntOr(window["top"], 0);
    layout.right = IntOr(window["right"], 600);
    layout.bottom = IntOr(window["bottom"], 400);

    const JsonValue& machines = root["machines"];
    for (std::size_t index = 0; index < layout.placements.size(); ++index) {
        // Slot 19 is group 19 / 8 = 2 and channel 19 % 8 = 3. A missing group, channel or position
        // ends as a value that is not a number, so that icon alone falls back to the centre.
        const JsonValue& position = machines.At(index / MachineSpecifier::kChannelCount)
                                        .At(index % MachineSpecifier::kChannelCount)["position"];
        layout.placements[index].x = FractionOr(position.At(0));
        layout.placements[index].y = FractionOr(position.At(1));
    }
    return layout;
}

JsonValue ShopFloorLayoutToJson(const ShopFloorLayout& layout)
{
    JsonValue machines;
    machines.SetKind(JsonKind::Array);
    for (std::size_t group = 0; group < MachineSpecifier::kGroupCount; ++group) {
        JsonValue channels;
        channels.SetKind(JsonKind::Array);
        for (std::size_t channel = 0; channel < MachineSpecifier::kChannelCount; ++channel) {
            // The inverse of the split made when reading: group 2, channel 3 is slot 2 * 8 + 3 =
            // 19. Each slot is written, shown or not, so a machine taken off the list keeps its
            // place.
            const IconPlacement& placement = layout.placements[group * MachineSpecifier::kChannelCount + channel];
            JsonValue position;
            position.SetKind(JsonKind::Array);
            // FromDouble writes a whole number as an integer, as the file always held 0 and 1.
            position.PushBack(JsonValue::FromDouble(placement.x));
            position.PushBack(JsonValue::FromDouble(placement.y));
            JsonValue slot;
            slot["position"] = std::move(position);
            channels.PushBack(std::move(slot));
        }
        machines.PushBack(std::move(channels));
    }
    JsonValue root;
    root["machines"] = std::move(machines);
    root["multiplier"] = layout.multiplier;
    JsonValue& window = root["window"];
    window["bottom"] = layout.bottom;
    window["left"] = layout.left;
    window["right"] = layout.right;
    window["top"] = layout.top;
    return root;
}

ShopFloorLayout ReadShopFloorLayout(const std::filesystem::path& file)
{
    const std::optional<std::string> text = ReadWholeFile(file);
    if (!text) {
        return ShopFloorLayoutFromJson(JsonValue::Null());
    }
    return ParseShopFloorLayout(*text);
}

ShopFloorLayout ParseShopFloorLayout(std::string_view text)
{
    JsonParseResult parsed = ParseJson(text, JsonDepthLimit{512, 0});
    if (parsed.error != 0 || !parsed.value.IsObject()) {
        return ShopFloorLayoutFromJson(JsonValue::Null());
    }
    return ShopFloorLayoutFromJson(parsed.value);
}

bool WriteShopFloorLayout(const std::filesystem::path& file, const ShopFloorLayout& layout)
{
    // The text is complete before the file is opened, because opening truncates it: a layout that
    // can't be dumped leaves the previous file as it was.
    const StringResult text = DumpJson(ShopFloorLayoutToJson(layout));
    if (text.error != 0) {
        return false;
    }
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text.text;
    // Buffered output may fail only when it reaches the file, so the flush has to come before the
    // stream is tested. A failed open also ends as false here, as the stream ignores output from
    // then on.
    out.flush();
    return static_cast<bool>(out);
}

std::array<bool, ShopFloorLayout::kSlotCount> ShownSlots(const std::vector<std::string>& lines,
                                                          MachineRegistry& registry)
{
    std::array<bool, ShopFloorLayout::kSlotCount> shown{};
    for (const std::string& line : lines) {
        MachineSpecifier machine;
        if (const std::size_t comma = line.find(','); comma != std::string::npos) {
            // The name plays no part, so a line that starts like a title
            // still gives its group and channel.
            const std::string numbers = "x" + line.substr(comma);
            // "Press,2,3" becomes "x,2,3" and gives group 2, channel 3, thus slot 19. Such a line
            // needs no monitoring source, unlike one that holds just a name.
            machine = MachineSpecifier::FromPacked(SplitMonitoringListLine(numbers, registry).machine);
        } else if (!line.empty()) {
            // Every line without a comma is a name here, titles too: they
            // normally match no machine.
            machine = registry.FindByName(line, /*case_sensitive=*/true);
            // The order matters: IsMonitored fetches the machine from the registry, so a failed
            // lookup or another server's machine is dropped before it.
            if (machine.Server() != 0 || !machine.IsValid() || !IsMonitored(registry, machine)) {
                continue;
            }
        }
        // The slots are server 0's: another server's machine has none.
        if (machine.Server() == 0 && machine.IsValid()) {
            // Flags are only ever set, so repeated lines and the order of the list make no
            // difference.
            shown[SlotIndexOf(machine)] = true;
        }
    }
    return shown;
}

std::array<bool, ShopFloorLayout::kSlotCount> ReadShownSlots(const std::filesystem::path& file,
                                                              MachineRegistry& registry)
{
    const std::optional<std::string> text = ReadServerFileText(file);
    if (!text) {
        // An empty initialiser makes each flag false, so without a list no icon can be hit or
        // dragged.
        return {};
    }
    return ShownSlots(SplitTextLines(*text), registry);
}

}  // namespace ovra
