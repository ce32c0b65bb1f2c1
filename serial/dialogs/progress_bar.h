#pragma once

#include <QColor>
#include <QFont>
#include <QWidget>

class QPainter;

namespace ovra {

// The colours and the font of the transmit progress bar, taken from the
// system colours when the bar is made.
struct ProgressBarStyle {
    QColor highlight;  // bottom and right edge
    QColor shadow;     // top and left edge
    QColor text;
    QColor face;       // the background
    QFont font;        // Arial, 10 points

    static ProgressBarStyle FromSystem();
};

// Draws the bar into `rect`: a sunken strip with "{percent} %" centred at its
// bottom, and the done part, min(percent, 100) % of the width, inverted (text
// included). The strip's background must already be painted.
void DrawProgressBar(QPainter& painter, const QRect& rect, int percent, const ProgressBarStyle& style);

// The transmit window's progress bar: the share of the file sent. UI thread only.
class CStatus final : public QWidget {
    Q_OBJECT

public:
    explicit CStatus(QWidget* parent = nullptr);

    // Repaints at once, unless the bar shows 0 and stays at 0.
    void SetPercent(int percent);
    int Percent() const { return percent_; }
    // Paints so far (tests: a 0 after a 0 paints nothing).
    int PaintCount() const { return paint_count_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ProgressBarStyle style_;
    int percent_ = 0;
    int paint_count_ = 0;
};

}  // namespace ovra
