/*
 * Draws the status bar's indicator panes and keeps a colour and an inverse flag for each pane
 * index apart from the panes themselves. SetIndicators builds the widgets; a colour or inverse
 * setter first stores its value, then ApplyColors copies the pair to the widget if that pane
 * exists. Colours may therefore be set before the panes are built, and they survive a rebuild. An
 * indicator's text lives in its pane alone and goes with it.
 */
#include "shell/frame/status_bar_ex.h"

#include <QFontMetrics>
#include <QPainter>

namespace ovra {

namespace {

// Room left and right of the sizing text, and for the sunken border.
constexpr int kPanePadding = 12;

}  // namespace

StatusPane::StatusPane(const QString& sizing_text, QWidget* parent) : QFrame(parent)
{
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setFixedWidth(fontMetrics().horizontalAdvance(sizing_text) + kPanePadding);
}

void StatusPane::SetText(const QString& text)
{
    if (text == text_)
        return;
    text_ = text;
    update();
}

void StatusPane::SetColors(QColor color, bool inverse)
{
    color_ = color;
    inverse_ = inverse;
    update();
}

void StatusPane::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    // One pixel inside the border on every side; a longer text is cut there.
    const QRect inside = contentsRect();
    painter.setClipRect(inside);
    const QColor face = palette().color(QPalette::Button);
    painter.fillRect(inside, inverse_ ? color_ : face);
    painter.setPen(inverse_ ? face : color_);
    // Centred on the pane's middle even when wider: drawText would start a
    // too-wide text at the left edge.
    const int width = fontMetrics().horizontalAdvance(text_);
    // With an inside of 100 pixels from x = 0, center().x() is 49. A text 120 wide starts at 50 -
    // 60 = -10 and ends at 110, so the clip cuts 10 pixels from both ends.
    const QRect text_rect(inside.center().x() + 1 - (width + 1) / 2, inside.top(), width, inside.height());
    painter.drawText(text_rect, Qt::AlignCenter | Qt::TextSingleLine, text_);
}

CStatusBarEx::CStatusBarEx(QWidget* parent) : QStatusBar(parent)
{
    colors_.fill(QColor(Qt::black));
    inverse_.fill(false);
}

bool CStatusBarEx::SetIndicators(const std::vector<QString>& sizing_texts)
{
    // Pane 0 counts too, so 255 indicators are the most. The test comes before the deletes, and a
    // refused call leaves the old panes in place.
    if (sizing_texts.size() + 1 > kMaxPanes)
        return false;
    for (StatusPane* pane : panes_)
        delete pane;
    panes_.clear();
    for (const QString& text : sizing_texts) {
        auto* pane = new StatusPane(text, this);
        addPermanentWidget(pane);
        panes_.push_back(pane);
        // The new pane is already in panes_, so size() is its own index; ApplyColors gives it what
        // was stored for that index earlier.
        ApplyColors(static_cast<int>(panes_.size()));
    }
    return true;
}

void CStatusBarEx::SetPaneText(int pane, const QString& text)
{
    if (pane == 0)
        showMessage(text);
    else if (StatusPane* indicator = Pane(pane))
        indicator->SetText(text);
}

QString CStatusBarEx::PaneText(int pane) const
{
    if (pane == 0)
        return currentMessage();
    const StatusPane* indicator = Pane(pane);
    return indicator != nullptr ? indicator->Text() : QString();
}

StatusPane* CStatusBarEx::Pane(int pane) const
{
    // Indicator n sits at panes_[n - 1], as pane 0 has no widget.
    if (pane < 1 || pane > static_cast<int>(panes_.size()))
        return nullptr;
    return panes_[static_cast<std::size_t>(pane - 1)];
}

void CStatusBarEx::SetPaneColor(int pane, QColor color)
{
    if (pane < 0 || pane >= kMaxPanes || colors_[static_cast<std::size_t>(pane)] == color)
        return;
    colors_[static_cast<std::size_t>(pane)] = color;
    ApplyColors(pane);
}

void CStatusBarEx::SetPaneInverse(int pane, bool inverse)
{
    if (pane < 0 || pane >= kMaxPanes || inverse_[static_cast<std::size_t>(pane)] == inverse)
        return;
    inverse_[static_cast<std::size_t>(pane)] = inverse;
    ApplyColors(pane);
}

QColor CStatusBarEx::PaneColor(int pane) const
{
    return pane >= 0 && pane < kMaxPanes ? colors_[static_cast<std::size_t>(pane)] : QColor();
}

void CStatusBarEx::ApplyColors(int pane)
{
    if (StatusPane* indicator = Pane(pane))
        indicator->SetColors(colors_[static_cast<std::size_t>(pane)], inverse_[static_cast<std::size_t>(pane)]);
}

}  // namespace ovra
