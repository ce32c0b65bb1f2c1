#include "shell/settings/graph_color_file.h"

#include "machines/config/graph_color_settings.h"
#include "shell/settings/settings_text.h"

namespace ovra {
namespace {

// The OEE figure colour a name stands for, or null for a state name.
ColorRef* FigureColor(std::string_view name, GraphColorSettings& colors)
{
    if (name == "_AVAILABILITY_")
        return &colors.Availability;
    if (name == "_PERFORMANCE_")
        return &colors.Performance;
    if (name == "_QUALITY_")
        return &colors.Quality;
    if (name == "_OEE_")
        return &colors.Oee;
    return nullptr;
}

}  // namespace

std::vector<StateColorLine> ParseGraphColorFile(std::string_view text, GraphColorSettings& colors)
{
    std::vector<StateColorLine> states;
    SettingsTextReader in(text);
    in.ReadFlag(colors.UseGradient);
    in.SkipPast(',');
    in.ReadColor(colors.Background);
    in.SkipPast(',');
    in.ReadColor(colors.Text);

    ColorRef color = 0;
    std::string name;
    // After each colour everything through the next comma is skipped, even
    // when that comma stands on a later line.
    while (in.ReadColor(color)) {
        in.SkipPast(',');
        if (!in.ReadLine(name))
            break;
        if (ColorRef* figure = FigureColor(name, colors))
            *figure = color;
        else
            states.push_back({color, name});
    }
    return states;
}

}  // namespace ovra
