/*
 * Turns the tools of the last rebuild into a column of tick boxes, and their ticks back into the
 * list of series to draw. Update gives the boxes their labels, tools and swatches and settles the
 * last box and the place of "ALL"; OnCheck, CollectVisibleSeries and LayOutLegend go by what the
 * latest Update left. Ticks belong to the box index and not to the tool, so after a change of
 * order a tick applies to whichever tool now has that box.
 */
#include "editor/plot/plot_legend.h"

#include <algorithm>

namespace ovra {

namespace {

// A colour the list does not have shows white.
constexpr ColorRef kMissingSwatch = 0xFFFFFF;

std::u16string ToolLabel(SeriesKey key)
{
    const std::string text = "T" + std::to_string(key);
    return {text.begin(), text.end()};
}

}  // namespace

PlotLegend::PlotLegend() : m_Boxes(kLegendBoxCount) {}

void PlotLegend::Update(const ToolOrder& order, const ToolTable& tools, const BackplotColors& colors)
{
    const auto hasCoordinates = [&](SeriesKey key) {
        const auto found = tools.find(key);
        return found != tools.end() && found->second.HasCoordinates;
    };
    // The order always starts with NoToolSeries; an empty one (no rebuild
    // yet) is read as that alone.
    const int entries = std::max<int>(static_cast<int>(order.size()), 1);
    m_NoToolMoves = hasCoordinates(NoToolSeries);
    // Two tools give an order of 3 entries: boxes 2 and 3 are the tools and box 4 is "ALL". With
    // 48 tools the sum of 50 is held to 49, and box 49 goes to the last tool.
    m_LastBox = std::min(entries + 1, kLegendLastShownBox);
    m_AllBox.reset();
    // The colours are counted from the first series that has a box: with moves before the first
    // tool "ON" takes colour 0 and box 2 colour 1, without them box 2 takes colour 0.
    const int colourShift = m_NoToolMoves ? 0 : 1;

    for (int i = 0; i < kLegendBoxCount; ++i) {
        LegendBox& box = m_Boxes[static_cast<std::size_t>(i)];
        box.shown = i <= m_LastBox;
        box.enabled = true;
        box.tool.reset();
        box.swatch.reset();
        if (!box.shown) {
            box.label.clear();
            continue;
        }
        if (i == 0) {
            box.label = u"RAPID";
        } else if (i == 1) {
            box.label = u"ON";
            box.shown = m_NoToolMoves;
            box.tool = NoToolSeries;
        } else if (i < entries + 1) {
            const SeriesKey key = order[static_cast<std::size_t>(i - 1)];
            box.label = ToolLabel(key);
            box.tool = key;
            box.enabled = hasCoordinates(key);
        } else {
            box.label = u"ALL";
            m_AllBox = i;
        }
        if (box.shown && box.tool) {
            const int colour = i - 1 - colourShift;
            box.swatch = colour >= 0 && static_cast<std::size_t>(colour) < colors.ToolColors.size()
                             ? colors.ToolColors[static_cast<std::size_t>(colour)]
                             : kMissingSwatch;
        }
    }
}

void PlotLegend::OnCheck(int index, bool checked)
{
    if (index < 0 || index >= kLegendBoxCount)
        return;
    m_Boxes[static_cast<std::size_t>(index)].checked = checked;
    if (m_AllBox && index == *m_AllBox) {
        // A hidden "ON" box is passed over and keeps its old tick for the next time it is shown.
        for (int i = 0; i <= m_LastBox; ++i) {
            if (m_Boxes[static_cast<std::size_t>(i)].shown)
                m_Boxes[static_cast<std::size_t>(i)].checked = checked;
        }
        return;
    }
    if (!m_AllBox)
        return;
    // The loop reads the tick of "ALL" as well, so a click on another box can clear "ALL" but
    // never set it.
    bool all = checked;
    for (int i = 0; i <= m_LastBox && all; ++i)
        all = m_Boxes[static_cast<std::size_t>(i)].checked;
    m_Boxes[static_cast<std::size_t>(*m_AllBox)].checked = all;
}

std::vector<SeriesKey> PlotLegend::CollectVisibleSeries(bool latheView) const
{
    std::vector<SeriesKey> keys;
    if (m_Boxes[0].checked)
        keys.push_back(RapidSeries);
    if (m_NoToolMoves && m_Boxes[1].checked)
        keys.push_back(NoToolSeries);
    if (latheView)
        keys.push_back(MirrorSeries);
    // "ON" was handled above, so the loop starts at 2; "ALL" has no tool and drops out.
    for (int i = 2; i <= m_LastBox; ++i) {
        const LegendBox& box = m_Boxes[static_cast<std::size_t>(i)];
        if (box.tool && box.shown && box.checked)
            keys.push_back(*box.tool);
    }
    return keys;
}

LegendLayout LayOutLegend(const PlotLegend& legend, int width, int textHeight, int labelWidth, int checkWidth)
{
    LegendLayout layout;
    layout.boxes.resize(kLegendBoxCount);
    layout.swatches.resize(kLegendBoxCount);
    const int half = textHeight / 2;
    int row = 0;
    for (int i = 0; i <= legend.LastBox(); ++i) {
        const LegendBox& box = legend.Box(i);
        if (!box.shown)
            continue;
        // Rows are counted apart from box indices, so a hidden "ON" leaves no hole.
        const int y = half + row * textHeight;
        ++row;
        // At width 400, text height 16, labels 60 and tick 20, the box spans 310 to 388, its
        // swatch 390 to 398, and the chart ends at 306.
        layout.boxes[static_cast<std::size_t>(i)] =
            LegendLayout::Place{width - labelWidth - half - checkWidth - 2, y, labelWidth + checkWidth - 2, textHeight};
        if (box.swatch)
            layout.swatches[static_cast<std::size_t>(i)] =
                LegendLayout::Place{width - half - 2, y + textHeight / 4, half, half};
    }
    layout.chartWidth = std::max(width - labelWidth - half - checkWidth - 6, 0);
    return layout;
}

}  // namespace ovra
