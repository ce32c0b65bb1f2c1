#pragma once

#include <QColor>
#include <QFrame>
#include <QStatusBar>

#include <array>
#include <vector>

namespace ovra {

// One indicator pane of CStatusBarEx: its text centred on the pane's middle
// in the pane colour on the button face, or the other way round when
// inverse. A text wider than the pane is cut at both ends.
class StatusPane : public QFrame {
    Q_OBJECT

public:
    StatusPane(const QString& sizing_text, QWidget* parent);

    void SetText(const QString& text);
    const QString& Text() const { return text_; }
    void SetColors(QColor color, bool inverse);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
    QColor color_{Qt::black};
    bool inverse_ = false;
};

// The main frame's status bar: pane 0 shows messages, the panes after it are
// indicators drawn by the bar itself, each sized by its sizing text. Pane
// colours and inverse flags (256 of each, black and off when built) are kept
// for any pane index.
class CStatusBarEx : public QStatusBar {
    Q_OBJECT

public:
    static constexpr int kMaxPanes = 256;

    explicit CStatusBarEx(QWidget* parent = nullptr);

    // Pane 0 for messages, then one indicator pane per sizing text. False for
    // more panes than the bar keeps colours for.
    bool SetIndicators(const std::vector<QString>& sizing_texts);
    int PaneCount() const { return static_cast<int>(panes_.size()) + 1; }

    // Pane 0: the message; other panes: the indicator's text. Out of range:
    // nothing.
    void SetPaneText(int pane, const QString& text);
    QString PaneText(int pane) const;
    // The indicator widget of a pane; null for pane 0 and out of range.
    StatusPane* Pane(int pane) const;

    // Repaint only when the value changes.
    void SetPaneColor(int pane, QColor color);
    void SetPaneInverse(int pane, bool inverse);
    QColor PaneColor(int pane) const;

private:
    void ApplyColors(int pane);

    std::vector<StatusPane*> panes_;  // panes 1 and up
    std::array<QColor, kMaxPanes> colors_{};
    std::array<bool, kMaxPanes> inverse_{};
};

}  // namespace ovra
