/*
 * Checks the defaults, the JSON reading rules, the round trip and the merge with server options
 * for dashboard settings. There are two sets of defaults: those of a newly made record, and those
 * the reader uses for missing keys. A value of the wrong kind does not make reading fail; that
 * field gets a fallback and the others are still read. The merge works on settings that were
 * already read, so it also receives the reader's defaults.
 */
#include "remote/dashboard_settings.h"

#include "foundation/json_reader.h"
#include "foundation/json_value.h"
#include "foundation/json_writer.h"
#include "tests/support/parse_json.h"

#include <gtest/gtest.h>

#include <string>

namespace ovra {
namespace {

using test::ParseJsonOrFail;

TEST(DashboardSettings, RecordDefaultsCarryTheFourFonts) {
    const DashboardSettings settings;
    EXPECT_EQ(settings.oee.first_limit, 0.5);
    EXPECT_EQ(settings.oee.second_limit, 0.8);
    // Red sits in the lowest byte and blue in the highest: 0x0080FF is red 255, green 128, blue 0.
    EXPECT_EQ(settings.oee.good_color, 0x00FF00u);
    EXPECT_EQ(settings.oee.warning_color, 0x0080FFu);
    EXPECT_EQ(settings.oee.bad_color, 0x0000FFu);
    EXPECT_EQ(settings.editor_font.height, 140);
    EXPECT_EQ(settings.editor_font.weight, 400);
    EXPECT_EQ(settings.editor_font.face_name, u"Courier New");
    EXPECT_EQ(settings.printer_font.pitch_and_family, 0x31);
    EXPECT_EQ(settings.rs232_font.weight, 0);
    EXPECT_EQ(settings.dashboard_font.pitch_and_family, 0x30);
    EXPECT_EQ(settings.dashboard_font.face_name, u"Arial");
}

TEST(DashboardSettings, AnEmptyObjectReadsTheReadingDefaultsNotTheRecordDefaults) {
    // A root that is not an object reads just like an empty object.
    for (const char* text : {"{}", "null", "[1, 2]", "\"global\""}) {
        SCOPED_TRACE(text);
        const DashboardSettings settings = GetDashboardSettingsFromJson(ParseJsonOrFail(text));
        EXPECT_FALSE(settings.pieces);
        EXPECT_FALSE(settings.show_job_number);
        EXPECT_TRUE(settings.timeline_part_number && settings.timeline_count && settings.timeline_ideal &&
                    settings.timeline_last_cycle && settings.timeline_operator && settings.timeline_oee);
        EXPECT_TRUE(settings.shift_goal_best_case && settings.shift_goal_achievable);
        EXPECT_EQ(settings.shift_goal_accuracy, 0.1);
        // A new record has 0.5 and 0.8 here, but missing limits read as 0. The colours and the
        // dashboard font below do fall back to the record's own defaults.
        EXPECT_EQ(settings.oee.first_limit, 0.0);
        EXPECT_EQ(settings.oee.second_limit, 0.0);
        EXPECT_FALSE(settings.oee.show_availability || settings.oee.show_performance || settings.oee.show_quality ||
                     settings.oee.show_utilization);
        EXPECT_EQ(settings.oee.decimal_places, 0);
        EXPECT_EQ(settings.oee.good_color, OeeDisplaySettings().good_color);
        EXPECT_EQ(settings.dashboard_font, DashboardSettings::DefaultDashboardFont());
    }
}

TEST(DashboardSettings, NumbersColoursAndFlagsReadByTheirRules) {
    const DashboardSettings settings = GetDashboardSettingsFromJson(ParseJsonOrFail(R"({
        "pieces": true, "show_job_number": 1,
        "timeline": {"count": false, "oee": "no"},
        "shift_goal": {"accuracy": 2, "achievable": false},
        "oee": {"limits": [1.5, -2], "decimal_places": 2.9, "quality": true,
                "colors": {"good": "#00ff80", "warning": "#12", "bad": 255}}})"));
    EXPECT_TRUE(settings.pieces);
    EXPECT_FALSE(settings.show_job_number);  // only a flag counts
    EXPECT_FALSE(settings.timeline_count);
    // The text "no" is not a flag, so the default stands, and for timeline items that is true. The
    // number 1 for show_job_number is passed over in the same way, but there the default is false.
    EXPECT_TRUE(settings.timeline_oee);
    // Accuracy is taken as it comes, unlike the limits, which are held between 0 and 1.
    EXPECT_EQ(settings.shift_goal_accuracy, 2.0);
    EXPECT_FALSE(settings.shift_goal_achievable);
    // 1.5 is cut to 1 and -2 is raised to 0. The reader keeps them in the order given, even though
    // the first is now the larger.
    EXPECT_EQ(settings.oee.first_limit, 1.0);
    EXPECT_EQ(settings.oee.second_limit, 0.0);
    EXPECT_EQ(settings.oee.decimal_places, 2);
    EXPECT_TRUE(settings.oee.show_quality);
    // The text is in red, green, blue order: 00, ff and 80 are 0, 255 and 128.
    EXPECT_EQ(settings.oee.good_color, MakeColorRef(0, 255, 128));
    EXPECT_EQ(settings.oee.warning_color, 0u);  // too short: black
    // A colour that is not text keeps its default, whereas text that cannot be read as a colour
    // gives black.
    EXPECT_EQ(settings.oee.bad_color, OeeDisplaySettings().bad_color);

    // A negative number, one too large and a number in quotes each give 0; they are not cut to the
    // nearest permitted value.
    for (const char* places : {"-3", "1e12", "\"4\""}) {
        SCOPED_TRACE(places);
        auto read = GetOeeDisplaySettingsFromJson(ParseJsonOrFail(std::string(R"({"decimal_places": )") + places + "}"));
        EXPECT_EQ(read.decimal_places, 0);
    }
}

TEST(DashboardSettings, WrittenAndReadBackTheLimitsComeInOrder) {
    DashboardSettings settings = GetDashboardSettingsFromJson(ParseJsonOrFail(R"({"oee": {"limits": [1.5, -2]}})"));
    settings.shift_goal_accuracy = 1.0;
    const std::string written = DumpJson(DashboardSettingsToJson(settings)).text;
    // Sorting happens on writing: the record holds 1 then 0, and the text has 0 then 1.
    EXPECT_NE(written.find(R"("limits":[0,1])"), std::string::npos) << written;
    EXPECT_NE(written.find(R"("accuracy":1)"), std::string::npos) << written;

    DashboardSettings back = GetDashboardSettingsFromJson(ParseJsonOrFail(written));
    EXPECT_EQ(back.oee.first_limit, 0.0);
    EXPECT_EQ(back.oee.second_limit, 1.0);
    // The limits came back swapped, so they are set to the original order before the whole records
    // are compared. What remains is a check that no other field changed.
    back.oee.first_limit = settings.oee.first_limit;
    back.oee.second_limit = settings.oee.second_limit;
    EXPECT_EQ(back, settings);
}

TEST(DashboardSettings, ServerOptionsKeepTheStationsPiecesTimelineAndFonts) {
    DashboardSettings current;
    current.pieces = true;
    current.timeline_ideal = false;
    current.show_job_number = true;
    current.dashboard_font.face_name = u"Liberation Sans";
    current.editor_font.height = 120;

    // The merge takes the job number flag and the OEE settings from the second argument, and
    // pieces, timeline and fonts from the first. A key the server leaves out is not "unchanged":
    // it arrives as the reader's default and replaces the station's value.
    const DashboardSettings merged = MergeServerDashboardOptions(
        current, GetDashboardSettingsFromJson(ParseJsonOrFail(R"({"pieces": false, "timeline": {"ideal": true},
                                                         "oee": {"decimal_places": 1}})")));
    EXPECT_TRUE(merged.pieces);
    EXPECT_FALSE(merged.timeline_ideal);
    EXPECT_FALSE(merged.show_job_number);  // from the server, its default
    EXPECT_EQ(merged.oee.decimal_places, 1);
    EXPECT_EQ(merged.dashboard_font.face_name, u"Liberation Sans");
    EXPECT_EQ(merged.editor_font.height, 120);
}

}  // namespace
}  // namespace ovra
