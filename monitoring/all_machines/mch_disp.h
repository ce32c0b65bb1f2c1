#pragma once

#include "monitoring/all_machines/mch_disp_model.h"
#include "platform/core/drawing/canvas_font.h"
#include "platform/ui/drawing/canvas_widget.h"

#include <filesystem>

class QAction;
class QMenuBar;
class QScrollBar;
class QTimer;

namespace ovra {

class MachineRegistry;
class ScrollBarAdapter;

// The all-machines display: a top-level window, owned by the main frame,
// that shows the DNC link of every machine of server 0 as a tile (green:
// online, red: offline, plain: no link configured) under a header per group,
// or sorted by name (the menu bar's one command). It rebuilds its tiles every
// 500 ms, keeps its place in "mcdpos.sys" and deletes itself when closed:
// whoever keeps a pointer to it keeps a QPointer. It knows nothing of the
// frame. UI thread only.
//
// The client area lies below the menu bar and left of the scroll bar; the
// model's coordinates are client coordinates.
class CMchDisp : public CanvasWidget {
public:
    static constexpr int kSortCommand = 32967;
    static constexpr int kTimerMilliseconds = 500;  // timer 1
    static constexpr const char* kTitle = "Machine Display";
    static constexpr const char* kSortText = "&Sort";
    static constexpr const char* kUnsortText = "Un&sort";

    // `machines` outlives the window; `position_file` is "mcdpos.sys" in
    // "_TMP" (empty: the place is neither read nor saved).
    CMchDisp(MachineRegistry& machines, std::filesystem::path position_file, QWidget* owner);
    ~CMchDisp() override;

    // Makes the fonts and the tiles, moves the window to the saved place,
    // starts the 500 ms timer and repaints.
    void Initialize();

    // Timer 1: the tiles again from the registry, painted at once.
    void OnTimer();
    // Command 32967: grouped <-> sorted, with the menu text to match.
    void OnSortToggle();
    // Writes "mcdpos.sys" from the outer window rectangle.
    void SavePosition();

    MchDispModel& Model() { return model_; }
    const MchDispModel& Model() const { return model_; }
    QAction* SortAction() const { return sort_action_; }
    QMenuBar* MenuBar() const { return menu_bar_; }
    QScrollBar* VerticalScrollBar() const { return scroll_bar_; }
    QTimer* Timer() const { return timer_; }
    // Client rectangle in widget coordinates: below the menu bar, left of a
    // shown scroll bar.
    QRect ClientArea() const;
    // What the client shows, as painted.
    QImage RenderClientImage();

    // Draws the client (`client` starts at 0, 0).
    void Render(Canvas& canvas, const Rect& client) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void CreateFonts();
    void UpdateScrollBar();
    void LayOutBars();
    Point ClientPoint(const QPointF& widget_point) const;

    MachineRegistry& machines_;
    std::filesystem::path position_file_;
    MchDispModel model_;
    Font large_font_;
    Font small_font_;
    QMenuBar* menu_bar_ = nullptr;
    QAction* sort_action_ = nullptr;
    QScrollBar* scroll_bar_ = nullptr;
    ScrollBarAdapter* scroll_adapter_ = nullptr;
    QTimer* timer_ = nullptr;
};

}  // namespace ovra
