/*
 * Flattens the colour settings and the machine state table into one list of rows, each with two
 * control ids, a caption and a colour. No widget is touched here; the dialog walks the rows in
 * order, so the order of the calls below is the order from top to bottom within a group box.
 */
#include "shell/monitoring_dialogs/graph_colors_model.h"

#include "foundation/text_conversion.h"
#include "machines/config/graph_color_settings.h"
#include "machines/states/machine_state_table.h"

namespace ovra {

namespace {

// Eight states take button ids 1001 to 1008; a ninth would get 1009, the id of the first standard
// state.
constexpr std::size_t kTerminatingShown = 8;
// Sixteen states take button ids 1009 to 1024, the range the dialog assigns to its standard group.
constexpr std::size_t kStandardShown = 16;

}  // namespace

GraphColorView BuildGraphColorView(const GraphColorSettings& colors, const MachineStateTable& states)
{
    GraphColorView view;
    view.use_gradient = colors.UseGradient;
    std::vector<GraphColorRow>& rows = view.rows;
    rows.push_back({1036, 1034, u"Background", colors.Background});
    rows.push_back({1037, 1035, u"Text", colors.Text});

    // Built-ins named by the table, then those whose captions are fixed.
    const auto named = [&](int button, int swatch, BuiltinState which) {
        const StateDefinition& state = states.Builtin(which);
        rows.push_back({button, swatch, FromUtf8(state.name), state.color});
    };
    // Only the colour is read from the table, so the caption stays the same whatever name the
    // table holds.
    const auto fixed = [&](int button, int swatch, std::u16string caption, BuiltinState which) {
        rows.push_back({button, swatch, std::move(caption), states.Builtin(which).color});
    };
    // The ids do not rise steadily here: 1041 comes before 1038, and the rows follow the calls,
    // not the ids.
    named(1029, 1071, BuiltinState::CycleOn);
    named(1030, 1072, BuiltinState::CycleOff);
    named(1031, 1073, BuiltinState::Setup);
    named(1032, 1080, BuiltinState::Loading);
    named(1041, 1078, BuiltinState::FeedHold);
    fixed(1038, 1076, u"Alarm", BuiltinState::Alarm);
    fixed(1039, 1077, u"Spindle ON", BuiltinState::SpindleOn);
    fixed(1042, 1079, u"Cycle/Spindle ON", BuiltinState::CycleSpindleOn);
    fixed(1040, 1075, u"NO PYRLO", BuiltinState::NoMonitor);

    for (std::size_t i = 0; i < kTerminatingShown; ++i) {
        const StateDefinition& state = states.TerminatingState(i);
        // The last pass, with i = 7, gives button 1008 and swatch 1050.
        rows.push_back({1001 + static_cast<int>(i), 1043 + static_cast<int>(i), FromUtf8(state.name), state.color});
    }
    for (std::size_t i = 0; i < kStandardShown; ++i) {
        const StateDefinition& state = states.StandardState(i);
        // The last pass, with i = 15, gives button 1024 and swatch 1066, so the swatches continue
        // from the terminating ones at 1050.
        rows.push_back({1009 + static_cast<int>(i), 1051 + static_cast<int>(i), FromUtf8(state.name), state.color});
    }

    rows.push_back({1081, 1082, u"Availability", colors.Availability});
    rows.push_back({1083, 1084, u"Performance", colors.Performance});
    rows.push_back({1085, 1086, u"Quality", colors.Quality});
    rows.push_back({1087, 1088, u"OEE", colors.Oee});
    return view;
}

}  // namespace ovra
