/*
 * Turns the shared display settings into JSON and back, and guards the application's copy of them.
 * Reading starts from a default record and overwrites its fields one by one, with a fallback for a
 * value that is missing or of the wrong kind, so no error is reported for such input. The OEE part
 * has its own reader and writer, which the outer pair call for the "oee" key. The merge combines a
 * server's record with the station's, and the guard takes in and hands out whole records under one
 * mutex.
 */
#include "remote/dashboard_settings.h"

#include "foundation/json_value.h"

#include <algorithm>

namespace ovra {

namespace {

LogFont MakeFont(std::int32_t height, std::int32_t weight, std::uint8_t clip_precision, std::uint8_t quality,
                 std::uint8_t pitch_and_family, std::u16string face_name) {
    LogFont font;
    font.height = height;
    font.weight = weight;
    font.clip_precision = clip_precision;
    font.quality = quality;
    font.pitch_and_family = pitch_and_family;
    font.face_name = std::move(face_name);
    return font;
}

// Only a real JSON boolean counts: the number 1 or the text "true" gives the default, which the
// caller picks for its key.
bool ReadFlag(const JsonValue& value, bool reading_default) {
    return value.IsBool() ? value.BoolPayload() : reading_default;
}

// Any number kind as a double; anything else gives the default.
double ReadNumber(const JsonValue& value, double reading_default) {
    return value.IsNumber() ? value.AsDouble(reading_default) : reading_default;
}

// A number outside 0..1 is pulled to the nearer end, so 80 written instead of 0.8 becomes 1.0; a
// missing or non-numeric value becomes 0.0.
double ReadLimit(const JsonValue& value) {
    return std::clamp(ReadNumber(value, 0.0), 0.0, 1.0);
}

// `current` is the colour the record already has, so a value that is not a string leaves it in
// place.
ColorRef ReadColor(const JsonValue& value, ColorRef current) {
    return value.IsString() ? ParseHexColor(value.StringPayload()) : current;
}

}  // namespace

// The record's member initialisers call this function and the next three, so a default-constructed
// DashboardSettings, such as the one a JSON read starts from, already has its fonts.
LogFont DashboardSettings::DefaultEditorFont() {
    return MakeFont(140, 400, 2, 1, 0x31, u"Courier New");
}

LogFont DashboardSettings::DefaultPrinterFont() {
    return MakeFont(100, 0, 0, 0, 0x31, u"Courier New");
}

LogFont DashboardSettings::DefaultRs232Font() {
    return MakeFont(100, 0, 0, 0, 0x31, u"Courier New");
}

LogFont DashboardSettings::DefaultDashboardFont() {
    return MakeFont(100, 400, 2, 1, 0x30, u"Arial");
}

OeeDisplaySettings GetOeeDisplaySettingsFromJson(const JsonValue& oee) {
    OeeDisplaySettings settings;
    const JsonValue& limits = oee.Member("limits");
    // The limits are taken in the order given; only the writer sorts them.
    settings.first_limit = ReadLimit(limits.At(0));
    settings.second_limit = ReadLimit(limits.At(1));
    settings.show_availability = ReadFlag(oee.Member("availability"), false);
    settings.show_performance = ReadFlag(oee.Member("performance"), false);
    settings.show_quality = ReadFlag(oee.Member("quality"), false);
    settings.show_utilization = ReadFlag(oee.Member("utilization"), false);
    // AsInt truncates a double and refuses what does not fit 32 bits.
    const JsonValue& places = oee.Member("decimal_places");
    // A fraction is cut off and a negative count becomes 0: 2.7 gives 2, -3 gives 0.
    settings.decimal_places = places.IsNumber() ? std::max(places.AsInt(0), 0) : 0;
    const JsonValue& colors = oee.Member("colors");
    settings.good_color = ReadColor(colors.Member("good"), settings.good_color);
    settings.warning_color = ReadColor(colors.Member("warning"), settings.warning_color);
    settings.bad_color = ReadColor(colors.Member("bad"), settings.bad_color);
    return settings;
}

DashboardSettings GetDashboardSettingsFromJson(const JsonValue& global) {
    DashboardSettings settings;
    settings.pieces = ReadFlag(global.Member("pieces"), false);
    settings.show_job_number = ReadFlag(global.Member("show_job_number"), false);
    const JsonValue& timeline = global.Member("timeline");
    // The fallbacks from here to the accuracy repeat the record's member initialisers by hand, so
    // a new default has to be entered in both places.
    settings.timeline_part_number = ReadFlag(timeline.Member("part_number"), true);
    settings.timeline_count = ReadFlag(timeline.Member("count"), true);
    settings.timeline_ideal = ReadFlag(timeline.Member("ideal"), true);
    settings.timeline_last_cycle = ReadFlag(timeline.Member("last_cycle"), true);
    settings.timeline_operator = ReadFlag(timeline.Member("operator"), true);
    settings.timeline_oee = ReadFlag(timeline.Member("oee"), true);
    const JsonValue& goal = global.Member("shift_goal");
    settings.shift_goal_best_case = ReadFlag(goal.Member("best_case"), true);
    settings.shift_goal_achievable = ReadFlag(goal.Member("achievable"), true);
    // Any number is accepted here; unlike the OEE limits, the accuracy is not clamped.
    settings.shift_goal_accuracy = ReadNumber(goal.Member("accuracy"), 0.1);
    // Without an "oee" object the four flags come out false, the limits and decimal places 0, and
    // the colours keep their defaults.
    settings.oee = GetOeeDisplaySettingsFromJson(global.Member("oee"));
    return settings;
}

JsonValue OeeDisplaySettingsToJson(const OeeDisplaySettings& settings) {
    JsonValue oee(JsonObject{});
    // The smaller limit is written first, whichever field holds it: first 0.8 and second 0.5 give
    // [0.5, 0.8].
    oee["limits"].PushBack(JsonValue::FromDouble(std::min(settings.first_limit, settings.second_limit)));
    oee["limits"].PushBack(JsonValue::FromDouble(std::max(settings.first_limit, settings.second_limit)));
    oee["availability"] = JsonValue(settings.show_availability);
    oee["performance"] = JsonValue(settings.show_performance);
    oee["quality"] = JsonValue(settings.show_quality);
    oee["utilization"] = JsonValue(settings.show_utilization);
    oee["decimal_places"] = JsonValue(settings.decimal_places);
    oee["colors"]["good"] = JsonValue(ColorToHex(settings.good_color));
    oee["colors"]["warning"] = JsonValue(ColorToHex(settings.warning_color));
    oee["colors"]["bad"] = JsonValue(ColorToHex(settings.bad_color));
    return oee;
}

JsonValue DashboardSettingsToJson(const DashboardSettings& settings) {
    JsonValue global(JsonObject{});
    global["pieces"] = JsonValue(settings.pieces);
    global["show_job_number"] = JsonValue(settings.show_job_number);
    global["oee"] = OeeDisplaySettingsToJson(settings.oee);
    JsonValue& timeline = global["timeline"];
    timeline["part_number"] = JsonValue(settings.timeline_part_number);
    timeline["count"] = JsonValue(settings.timeline_count);
    timeline["ideal"] = JsonValue(settings.timeline_ideal);
    timeline["last_cycle"] = JsonValue(settings.timeline_last_cycle);
    timeline["operator"] = JsonValue(settings.timeline_operator);
    timeline["oee"] = JsonValue(settings.timeline_oee);
    // The `timeline` reference is no longer used once this key is added, so it does not matter
    // whether adding a key moves the members of `global`.
    JsonValue& goal = global["shift_goal"];
    goal["best_case"] = JsonValue(settings.shift_goal_best_case);
    goal["achievable"] = JsonValue(settings.shift_goal_achievable);
    goal["accuracy"] = JsonValue::FromDouble(settings.shift_goal_accuracy);
    return global;
}

// The server's record is the base and the station's own fields are copied over it. A field added
// to DashboardSettings therefore follows the server unless it is also listed here.
DashboardSettings MergeServerDashboardOptions(const DashboardSettings& current, DashboardSettings from_server) {
    from_server.pieces = current.pieces;
    from_server.timeline_part_number = current.timeline_part_number;
    from_server.timeline_count = current.timeline_count;
    from_server.timeline_ideal = current.timeline_ideal;
    from_server.timeline_last_cycle = current.timeline_last_cycle;
    from_server.timeline_operator = current.timeline_operator;
    from_server.timeline_oee = current.timeline_oee;
    // The fonts are the station's own choice (C2Fonts.sys); a server never sends them.
    from_server.editor_font = current.editor_font;
    from_server.printer_font = current.printer_font;
    from_server.rs232_font = current.rs232_font;
    from_server.dashboard_font = current.dashboard_font;
    return from_server;
}

DashboardSettings DashboardSettingsGuard::Get() const {
    std::lock_guard lock(mutex_);
    return settings_;
}

// A Get followed by a Replace loses whatever another thread stored in between; a change that
// builds on the present values goes through Update.
void DashboardSettingsGuard::Replace(DashboardSettings settings) {
    std::lock_guard lock(mutex_);
    settings_ = std::move(settings);
}

}  // namespace ovra
