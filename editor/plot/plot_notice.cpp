/*
 * Fills each line with as many words as fit and starts a new one when the next word would
 * overflow; text of blanks alone gives no lines.
 */
#include "editor/plot/plot_notice.h"

#include <QFontMetrics>

namespace ovra {

PlotNotice WrapPlotNotice(const QString& text, const QFontMetrics& metrics, int width)
{
    PlotNotice notice;
    QString line;
    const auto flush = [&] {
        if (line.isEmpty())
            return;
        // A second word is joined only when the result fits, so a line too wide here is a single
        // word.
        if (metrics.horizontalAdvance(line) > width) {
            line = metrics.elidedText(line, Qt::ElideRight, width);
            notice.elided = true;
        }
        notice.lines.append(line);
        line.clear();
    };
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString joined = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
        if (!line.isEmpty() && metrics.horizontalAdvance(joined) > width)
            flush();
        line = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
    }
    flush();
    return notice;
}

}  // namespace ovra
