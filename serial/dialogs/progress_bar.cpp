/*
 * Paints a percentage strip and provides the widget that shows it. SetPercent keeps the value and
 * repaints; paintEvent fills the background, and DrawProgressBar then adds edges, text and the
 * inverted part, in that order because the inversion works on pixels already painted. The style is
 * read once, when the widget is constructed.
 */
#include "serial/dialogs/progress_bar.h"

#include "platform/ui/color_conversion.h"
#include "platform/ui/drawing/system_colors_service.h"

#include <QPainter>

#include <algorithm>

namespace ovra {

ProgressBarStyle ProgressBarStyle::FromSystem()
{
    ProgressBarStyle style;
    style.highlight = ToQColor(GetSysColor(SystemColor::k3dHighlight));
    style.shadow = ToQColor(GetSysColor(SystemColor::k3dShadow));
    style.text = ToQColor(GetSysColor(SystemColor::kWindowText));
    style.face = ToQColor(GetSysColor(SystemColor::k3dFace));
    style.font = QFont(QStringLiteral("Arial"));
    style.font.setPointSize(10);
    style.font.setWeight(QFont::Normal);
    style.font.setStyleHint(QFont::SansSerif);
    return style;
}

void DrawProgressBar(QPainter& painter, const QRect& rect, int percent, const ProgressBarStyle& style)
{
    painter.save();
    // The sunken edges: light along the bottom and right, shadow along the
    // top and left.
    painter.fillRect(QRect(rect.left(), rect.bottom(), rect.width(), 1), style.highlight);
    painter.fillRect(QRect(rect.right(), rect.top(), 1, rect.height()), style.highlight);
    // Drawn after the light edges, so the shadow takes the two corners they share.
    painter.fillRect(QRect(rect.left(), rect.top(), rect.width(), 1), style.shadow);
    painter.fillRect(QRect(rect.left(), rect.top(), 1, rect.height()), style.shadow);

    const QRect text_rect = rect.adjusted(2, 1, -2, -1);
    painter.setFont(style.font);
    painter.setPen(style.text);
    painter.setClipRect(text_rect);
    painter.drawText(text_rect, Qt::AlignHCenter | Qt::AlignBottom, QStringLiteral("%1 %").arg(percent));
    painter.setClipping(false);

    // The done part, inverted: 64-bit so that no width or percentage overflows.
    const std::int64_t shown = std::clamp(percent, 0, 100);
    // Rounded down: 150 pixels at 33 % give 4950 / 100 = 49. The text above shows the percentage
    // unclamped.
    const int done = static_cast<int>(static_cast<std::int64_t>(rect.width()) * shown / 100);
    if (done > 0 && rect.height() > 1) {
        painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        // XOR with white inverts each colour channel; the height is one less so that the bottom
        // edge keeps its colour.
        painter.fillRect(QRect(rect.left(), rect.top(), done, rect.height() - 1), Qt::white);
    }
    painter.restore();
}

CStatus::CStatus(QWidget* parent) : QWidget(parent), style_(ProgressBarStyle::FromSystem())
{
    // Qt no longer clears the background, so paintEvent must cover the whole widget itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CStatus::SetPercent(int percent)
{
    if (percent == 0 && percent_ == 0)
        return;
    percent_ = percent;
    // Unlike update(), repaint() paints before it returns, without waiting for the event loop.
    repaint();
}

void CStatus::paintEvent(QPaintEvent*)
{
    ++paint_count_;
    QPainter painter(this);
    painter.fillRect(rect(), style_.face);
    DrawProgressBar(painter, rect().adjusted(1, 1, -1, -1), percent_, style_);
}

}  // namespace ovra
