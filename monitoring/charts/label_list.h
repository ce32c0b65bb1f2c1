#pragma once

#include "monitoring/charts/chart_plan.h"

#include <string>
#include <vector>

namespace ovra {

// The text a label list shows in a box of `width` x `height`, fitted by the
// font's average character width (tmAveCharWidth) and line height (tmHeight):
// - one-line mode, when height < 2 x tmHeight + 2: the first label that fits
//   (length x tmAveCharWidth <= width), then each later one appended as
//   " (label)" when the whole line would still fit; a label that does not fit
//   is skipped and later ones are still tried;
// - otherwise each label that fits the width on a line of its own, "\r\n"
//   between them.
// Lengths count UTF-16 units. Empty when nothing fits.
std::u16string FitLabels(int width, int height, const std::vector<std::u16string>& labels,
                         const TextMetrics& metrics);

// FitLabels for `rect`, drawn (when not empty) vertically centred in it as
// the cells centre text (VerticallyCentredTextRect, measured on `canvas`) with
// `format`, in the caller's colours. Appended to `plan`.
void PlanLabelList(ChartPlan& plan, Canvas& canvas, const Rect& rect, const std::vector<std::u16string>& labels,
                   TextFormat format, const TextMetrics& metrics);

void DrawLabelList(Canvas& canvas, const Rect& rect, const std::vector<std::u16string>& labels, TextFormat format,
                   const TextMetrics& metrics);

}  // namespace ovra
