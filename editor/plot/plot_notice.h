#pragma once

#include <QString>
#include <QStringList>

class QFontMetrics;

namespace ovra {

// A short notice in the narrow legend column ("Plot truncated"): broken at
// blanks into lines that fit the column, a word wider than the column
// elided. When anything was elided the pane offers the whole text as a tip.
struct PlotNotice {
    QStringList lines;
    bool elided = false;
};

PlotNotice WrapPlotNotice(const QString& text, const QFontMetrics& metrics, int width);

}  // namespace ovra
