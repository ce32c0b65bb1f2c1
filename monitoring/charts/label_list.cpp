/*
 * Fits labels into a box by estimating their widths from the average character width. FitLabels
 * chooses the text, PlanLabelList centres it by measuring on the canvas, and DrawLabelList paints
 * a plan holding just that text.
 */
#include "monitoring/charts/label_list.h"

#include <cstdint>

namespace ovra {
namespace {

// Whether `units` characters of the average width fit `width`.
bool Fits(int width, std::size_t units, const TextMetrics& metrics)
{
    // Multiplied in 64 bits, so a long label cannot overflow the product and seem to fit.
    return std::int64_t{width} >= static_cast<std::int64_t>(units) * metrics.average_char_width;
}

}  // namespace

std::u16string FitLabels(int width, int height, const std::vector<std::u16string>& labels,
                         const TextMetrics& metrics)
{
    std::u16string text;
    // With a line height of 16 the limit is 34: a box 33 high gets the one-line form, one 34 high
    // gets stacked lines.
    if (std::int64_t{height} < 2 * std::int64_t{metrics.height} + 2) {
        for (const std::u16string& label : labels) {
            if (text.empty()) {
                if (Fits(width, label.size(), metrics))
                    text = label;
            } else if (Fits(width, text.size() + label.size() + 3, metrics)) {
                text += u" (";
                text += label;
                text += u')';
            }
        }
        return text;
    }
    for (const std::u16string& label : labels) {
        if (!Fits(width, label.size(), metrics))
            continue;
        if (!text.empty())
            text += u"\r\n";
        text += label;
    }
    return text;
}

void PlanLabelList(ChartPlan& plan, Canvas& canvas, const Rect& rect, const std::vector<std::u16string>& labels,
                   TextFormat format, const TextMetrics& metrics)
{
    std::u16string text = FitLabels(rect.Width(), rect.Height(), labels, metrics);
    if (text.empty())
        return;
    const Rect centred = VerticallyCentredTextRect(canvas, rect, text, format);
    plan.Text(centred, std::move(text), format);
}

void DrawLabelList(Canvas& canvas, const Rect& rect, const std::vector<std::u16string>& labels, TextFormat format,
                   const TextMetrics& metrics)
{
    ChartPlan plan;
    PlanLabelList(plan, canvas, rect, labels, format, metrics);
    PaintChartPlan(canvas, plan);
}

}  // namespace ovra
