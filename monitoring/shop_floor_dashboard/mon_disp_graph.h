#pragma once

#include "foundation/time_ticks.h"
#include "monitoring/dashboards/dashboard_wnd.h"
#include "monitoring/shop_floor_dashboard/shop_floor_dashboard_model.h"
#include "platform/core/drawing/canvas_font.h"
#include "platform/core/drawing/canvas_image.h"

#include <QImage>

#include <filesystem>

class QAction;
class QMenuBar;
class QTimer;

namespace ovra {

class AppPathConfiguration;
class Canvas;
class DashboardMessageSink;
class DashboardSettingsGuard;
class MachineRegistry;
class ShopFloorCanvas;
class StateLegend;
struct GraphColorSettings;

// What the shop-floor dashboard reads. Each outlives the window.
struct ShopFloorDashboardServices {
    AppPathConfiguration* folders = nullptr;       // required: the program folder and "_SETUP"
    MachineRegistry* machines = nullptr;           // required
    DashboardSettingsGuard* settings = nullptr;    // the font and the OEE display; null: the defaults
    const GraphColorSettings* colors = nullptr;    // the monitoring colours; null: the defaults
    DashboardMessageSink* frame = nullptr;         // the clicks' receiver; null: clicks ask nothing
};

// The Shop-floor Dashboard: the machines of "MonList.sys" as state-pie icons
// over a picture of the shop floor, with the legend of their states above.
// In edit mode the icons are dragged to where the machines stand; otherwise
// a click opens the machine's shift graph (Ctrl: its monitoring file). "<<"
// and ">>" scale the icons; "mgpos.json" keeps the places, the scale and the
// window's rectangle, "GBKGND.sys" the picture's path.
//
// The window holds the menu bar and a canvas for the client area;
// ShopFloorDashboardModel does the geometry. A top-level window without a
// parent: the frame's list keeps it alive.
class CMonDispGraph : public CDashboardWnd {
public:
    static constexpr int kCommand = 32965;  // "&Shop-floor Dashboard"
    static constexpr int kSmallerCommand = 32982;
    static constexpr int kScaleItem = 32983;
    static constexpr int kLargerCommand = 32984;
    static constexpr int kEditModeCommand = 32986;
    static constexpr int kSelectBackgroundCommand = 32987;
    static constexpr int kTimerMilliseconds = 1000;  // timer 1
    static constexpr const char* kLayoutFileName = "mgpos.json";

    // Loads the background picture.
    explicit CMonDispGraph(ShopFloorDashboardServices services);
    ~CMonDispGraph() override;

    // Reads the layout and the machine list, places the window, starts the
    // one-second timer and repaints.
    void Initialize();

    // Repaints on any change of any machine; a relayout makes the font again.
    void ProcessEvents() override;

    void LoadBackground();
    void CreateDashboardFont();
    void OnTimer();
    void OnIconsSmaller();
    void OnIconsLarger();
    void OnEditMode();
    void OnSelectBackground();
    // The window's close: writes "mgpos.json" unless the window is minimised.
    void SaveLayout();

    // The legend of the shown machines up to `now`, in slot order.
    StateLegend CollectLegend(Ticks now);

    Rect ClientRect() const;
    // Draws the client area (the canvas's paint; benchmarks record it).
    void Render(Canvas& canvas, const Rect& client);
    // What the window paints, into an image of its client size.
    QImage RenderImage();

    const ShopFloorDashboardModel& Model() const { return model_; }
    ShopFloorDashboardModel& Model() { return model_; }
    const CanvasImage& Background() const { return background_; }
    const Font& LabelFont() const { return font_; }
    QWidget& CanvasArea() const;
    QMenuBar& MenuBar() const { return *menu_bar_; }
    QAction& ScaleAction() const { return *scale_action_; }
    QAction& EditAction() const { return *edit_action_; }
    std::filesystem::path LayoutFile() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    friend class ShopFloorCanvas;

    void DrawMachineIcon(Canvas& canvas, std::size_t slot, Ticks now);
    void PlaceChildren();
    void ScaleChanged();
    void Repaint();
    void OnLeftPress(Point point);
    void OnMove(Point point);
    void OnLeftRelease(Point point, bool ctrl, bool shift);

    ShopFloorDashboardServices services_;
    ShopFloorDashboardModel model_;
    CanvasImage background_;
    CanvasImage scaled_background_;  // background_ at the last image rectangle's size
    Font font_;
    QMenuBar* menu_bar_;
    QAction* scale_action_ = nullptr;
    QAction* edit_action_ = nullptr;
    ShopFloorCanvas* canvas_;
    QTimer* timer_;
};

}  // namespace ovra
