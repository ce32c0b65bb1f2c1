// TextEditPlot: the legend's boxes and swatches, and what their ticks choose.
#include "editor/plot/text_edit_plot.h"

#include "platform/ui/color_conversion.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QPainter>
#include <QStyle>

#include <algorithm>

namespace ovra {

// Refreshes the legend's contents, measures them in the current font and style, and only then
// places the child widgets. The layout also decides how much width is left for the chart, so the
// chart and the notice are sized last.
void TextEditPlot::UpdateLegend()
{
    m_Legend.Update(m_Interpreter.Order(), m_Interpreter.Tools(), m_Colors);
    const QFontMetrics metrics(font());
    const int textHeight = std::max(metrics.height(), 1);
    int labelWidth = 0;
    // LastBox is an inclusive index. The widest label sets one width for the whole legend.
    for (int i = 0; i <= m_Legend.LastBox(); ++i)
        labelWidth = std::max(labelWidth, metrics.horizontalAdvance(QString::fromStdU16String(m_Legend.Box(i).label)));
    // The tick mark and its gap to the text, as the style draws a box.
    const int checkWidth = style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, this) +
                           style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, this) + 2;
    m_LegendLayout = LayOutLegend(m_Legend, width(), textHeight, labelWidth, checkWidth);

    for (int i = 0; i < kLegendBoxCount; ++i) {
        QCheckBox* button = m_LegendButtons[static_cast<std::size_t>(i)];
        const LegendBox& box = m_Legend.Box(i);
        // An empty place means the layout gave this box no room, so its button is hidden instead
        // of staying at an old position.
        const auto& place = m_LegendLayout.boxes[static_cast<std::size_t>(i)];
        // The legend belongs to an open chart.
        if (!place || !ShowsChart()) {
            button->hide();
            continue;
        }
        button->setText(QString::fromStdU16String(box.label));
        button->setEnabled(box.enabled);
        button->setChecked(box.checked);
        button->setGeometry(place->x, place->y, place->width, place->height);
        button->show();
    }
    if (m_ChartWidget != nullptr)
        m_ChartWidget->setGeometry(0, 0, m_LegendLayout.chartWidth, height());

    // The column right of the chart is narrow: the notice wraps to fit it.
    const QString truncated = QString::fromLatin1(PlotTruncatedText);
    // With a width of 600 and a chart width of 500 the notice wraps at 96 pixels. It is painted 2
    // pixels right of the chart, which leaves 2 on the far side. The floor of 1 covers a widget
    // too narrow for any column.
    m_TruncatedNotice = ShowsChart() && m_Interpreter.Truncated()
                            ? WrapPlotNotice(truncated, metrics, std::max(width() - m_LegendLayout.chartWidth - 4, 1))
                            : PlotNotice{};
    // The full text goes into the tooltip only when wrapping had to cut it; otherwise an earlier
    // tooltip is cleared.
    setToolTip(m_TruncatedNotice.elided ? truncated : QString());
}

// The legend layout depends on the widget's width and the chart on its height, so both are worked
// out again before the repaint.
void TextEditPlot::resizeEvent(QResizeEvent*)
{
    UpdateLegend();
    update();
}

// Paints only what has no widget of its own: the background, the colour swatches and the notice.
// It uses the places stored by UpdateLegend and measures no layout itself.
void TextEditPlot::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    if (!ShowsChart())
        return;
    for (int i = 0; i < kLegendBoxCount; ++i) {
        const auto& place = m_LegendLayout.swatches[static_cast<std::size_t>(i)];
        const std::optional<ColorRef> colour = m_Legend.Box(i).swatch;
        if (!place || !colour)
            continue;
        const QRect swatch(place->x, place->y, place->width, place->height);
        painter.fillRect(swatch, ToQColor(*colour));
        painter.setPen(Qt::black);
        // A one-pixel pen draws an outline one pixel beyond the rectangle's size, so a 10 by 10
        // swatch is outlined as 9 by 9 to stay inside its fill.
        painter.drawRect(swatch.adjusted(0, 0, -1, -1));
    }
    if (!m_TruncatedNotice.lines.isEmpty()) {
        painter.setPen(palette().color(QPalette::WindowText));
        const QFontMetrics metrics(font());
        // The last line sits at the bottom, the others above it.
        int baseline = height() - metrics.descent() - 2;
        // Drawn from the last line upwards: with height 200, descent 4 and line spacing 16 the
        // baselines are 194, 178 and so on.
        for (auto line = m_TruncatedNotice.lines.crbegin(); line != m_TruncatedNotice.lines.crend(); ++line) {
            painter.drawText(QPoint(m_LegendLayout.chartWidth + 2, baseline), *line);
            baseline -= metrics.lineSpacing();
        }
    }
}

void TextEditPlot::OnLegendCheck(int index, bool checked)
{
    // One tick can change other boxes in the legend's model, so every button is set again from the
    // model afterwards.
    m_Legend.OnCheck(index, checked);
    for (int i = 0; i < kLegendBoxCount; ++i)
        m_LegendButtons[static_cast<std::size_t>(i)]->setChecked(m_Legend.Box(i).checked);
    // Outside play, a new choice shows the whole path at once; during play the animation keeps its
    // position.
    if (!m_Animation.Playing) {
        m_Animation.ShowAll();
        StartTick();
    }
    StateChanged();
}

void TextEditPlot::CollectVisibleSeries()
{
    m_VisibleSeries = m_Legend.CollectVisibleSeries(m_View.IsLatheView());
}

}  // namespace ovra
