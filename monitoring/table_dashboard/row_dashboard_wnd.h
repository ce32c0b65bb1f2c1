#pragma once

#include "foundation/color_text.h"
#include "monitoring/dashboards/dashboard_wnd.h"
#include "monitoring/table_dashboard/row_dashboard_input.h"

#include <QImage>

#include <optional>

class QScrollBar;
class QTimer;

namespace ovra {

class Canvas;
class DashboardMessageSink;
class ScrollBarAdapter;

// The window behind the dashboards that show machines as clickable rows: a
// vertical scroll bar, a one-second blink, painting of the whole client at
// once, the wheel, the name, status and part-number clicks whose requests
// go to the main frame, the font size dialog on the right button and the
// position saved on close unless minimised. A derived window attaches its
// model in its constructor and gives the columns, the painting, the
// position file and the dialog.
class CRowDashboardWnd : public CDashboardWnd {
public:
    static constexpr int kBlinkMilliseconds = 1000;  // timer 1

    // `frame` receives the clicks' requests; null: clicks ask nothing.
    explicit CRowDashboardWnd(DashboardMessageSink* frame);
    ~CRowDashboardWnd() override;

    // Writes the window's position file; `maximized` is saved with it.
    virtual void SavePosition(bool maximized) = 0;

    // Timer 1: the blink phase turns, then Tick, then the repaint.
    void OnTimer();
    // Invalidates the whole client: it is painted when the event loop next
    // runs, once however many requests came before (a tick's drain and its
    // timer, a press and a scroll).
    void Repaint();
    // The model's scroll range onto the bar, shown while there is a range.
    void UpdateScrollBar();

    // The client area: the window without its scroll bar.
    Rect ClientRect() const;
    // What the window paints, into an image of its client size.
    QImage RenderImage();

    ColorRef BackgroundColor() const { return background_; }
    QScrollBar& VerticalScrollBar() const { return *scroll_bar_; }

protected:
    // Called once from the derived constructor: the model the window scrolls
    // and clicks through, which outlives the window's use of it.
    void AttachInput(RowDashboardInput& input, int scroll_line_step);
    void StartBlinking();

    // The name, status and part-number columns across `client`.
    virtual ClickColumns Columns(const Rect& client) const = 0;
    // Paints the whole client.
    virtual void Render(Canvas& canvas, const Rect& client) = 0;
    // The right button: the font size dialog.
    virtual void OnFontSizeDialog() = 0;
    // Work of the one-second timer before its repaint; nothing by default.
    virtual void Tick() {}
    // Places the child windows; the scroll bar along the right edge.
    virtual void PlaceChildren();

    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void Post(const DashboardRequest& request);

    DashboardMessageSink* frame_;
    RowDashboardInput* input_ = nullptr;
    ColorRef background_;  // COLOR_MENU when the window was made
    QScrollBar* scroll_bar_;
    ScrollBarAdapter* scroll_adapter_ = nullptr;
    QTimer* blink_timer_;
};

}  // namespace ovra
