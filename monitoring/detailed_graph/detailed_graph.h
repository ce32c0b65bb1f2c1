#pragma once

#include "machines/production/override_input.h"
#include "machines/registry/machine_specifier.h"
#include "machines/states/machine_state_table.h"
#include "monitoring/dashboards/dashboard_wnd.h"
#include "monitoring/detailed_graph/detailed_graph_interaction.h"
#include "monitoring/detailed_graph/detailed_graph_layout.h"
#include "monitoring/detailed_graph/machine_history_set.h"
#include "platform/core/drawing/canvas_font.h"

#include <QCursor>
#include <QImage>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

class QAction;
class QMenuBar;
class QTimer;

namespace ovra {

class AppPathConfiguration;
class Canvas;
class DashboardSettingsGuard;
class DetailedGraphCanvas;
class MachineHistory;
class MachineRegistry;
class StateLegend;

// What the shift graph reads. Each outlives the window.
struct DetailedGraphServices {
    AppPathConfiguration* folders = nullptr;     // "ViewDetail.json" in "_TMP"; null: neither read nor written
    MachineRegistry* machines = nullptr;         // null: GetMachineRegistry()
    DashboardSettingsGuard* settings = nullptr;  // the dashboard font; null: the default one
};

// The detailed shift graph: one machine's shift as a state timeline, with
// the legend of its states above and the time axis below. Live, it shows
// the machine's "MonitorData" file, read again every second and at every
// tick that brings news of a machine, until "Stop &Refresh"; from a file, a
// ".MON" shift file read once. While the refresh is off, a drag over the
// plot zooms into that span ("&Undo zoom" goes back) and a click on a legend
// entry highlights that state. "&Print" puts it on one landscape page,
// "&Cycle time" opens the shift's cycle statistics. "ViewDetail.json" keeps
// where the last graph was closed.
//
// The file is read with no lock held: the machine's state table, override
// inputs and history settings are copied under its lock first, and the graph
// draws with those copies, so the network thread never waits for a read or
// a paint. A top-level window without a parent: the frame's list of
// dashboards keeps it alive. UI thread only.
class CDetailedGraph : public CDashboardWnd {
public:
    static constexpr int kCycleTimeCommand = 32969;
    static constexpr int kPrintCommand = 32970;
    static constexpr int kUndoZoomCommand = 32971;
    static constexpr int kSaveCommand = 32972;  // in the menus, handled by no one
    static constexpr int kToggleRefreshCommand = 32973;
    static constexpr int kTimerMilliseconds = 1000;  // timer 1
    static constexpr const char* kNoPrinterMessage = "Could not create printer device context";
    static constexpr const char* kLiveTitle = "Detailed Shift Graph";
    static constexpr const char* kFileTitle = "Detailed shift";

    // The window with its menu: "DV_MENU" with the refresh on when live,
    // else "DVNC_MENU". Hidden until its creator shows it.
    CDetailedGraph(DetailedGraphServices services, bool live);
    ~CDetailedGraph() override;

    // Set by the creator before Initialize.
    void SetFilePath(std::filesystem::path path) { path_ = std::move(path); }
    void SetMachineName(std::u16string name) { machine_name_ = std::move(name); }
    void SetMachine(const MachineSpecifier& machine) { machine_ = machine; }

    // Loads the file, sets the caption, the whole-shift view, the font and
    // the place stored in "ViewDetail.json" (when it holds a rectangle with
    // an area), and starts the one-second timer of a live graph.
    void Initialize();

    // Drains the events; while live, any news of a machine reloads the file
    // when the refresh is on. A relayout makes the font again.
    void ProcessEvents() override;

    // Reads the file into the history set (Algorithms of the window above).
    void LoadHistory();
    // Drag state 0, the whole shift in view, not zoomed.
    void ResetView();
    // The graph into `canvas`: the screen's layout, or the page's when printing.
    void Draw(Canvas& canvas, bool printing);

    void OnTimer();
    void OnToggleRefresh();
    void OnUndoZoom();
    void OnCycleTime();
    void OnPrint();

    // The legend of the loaded history, in the graph's state table.
    StateLegend BuildLegend() const;
    std::optional<std::string> HitTestLegend(Point point) const;

    bool IsLive() const { return live_; }
    bool Refreshing() const { return interaction_.Refreshing(); }
    bool LayoutReady() const { return layout_ready_; }
    bool OverLegend() const { return over_legend_; }
    const MachineSpecifier& Machine() const { return machine_; }
    const std::filesystem::path& FilePath() const { return path_; }
    const std::u16string& Caption() const { return caption_; }
    const MachineHistorySet& Histories() const { return histories_; }
    const MachineHistory& History() const;
    const MachineStateTable& States() const { return states_; }
    const DetailedGraphInteraction& Interaction() const { return interaction_; }
    // The layout of the last paint.
    const DetailedGraphScreenLayout& ScreenLayout() const { return layout_; }
    const DetailedGraphPageLayout& PageLayout() const { return page_layout_; }
    int FontHeight() const { return font_height_; }
    const Font& GraphFont() const { return font_; }
    QMenuBar& MenuBar() const { return *menu_bar_; }
    // The menu's item of a command; null when the menu does not hold it.
    QAction* MenuItem(int command) const;
    QWidget& CanvasArea() const;
    QTimer& Timer() const { return *timer_; }
    // What the client area paints, into an image of its size.
    QImage RenderImage();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    friend class DetailedGraphCanvas;

    MachineRegistry& Machines() const;
    std::filesystem::path ViewDetailFile() const;
    void CreateGraphFont();
    void PlaceChildren();
    // Empties the set, keeping the machine's history for the next load to
    // read into (MachineHistory::ReuseAs).
    void ResetHistories();
    std::unique_ptr<MachineHistory> TakeHistoryToReuse();
    // The whole shift in view after a reload.
    void ShowWholeShift();
    void Reload();

    void Render(Canvas& canvas, const Rect& client);
    void OnLeftPress(Point point);
    void OnMove(Point point, bool left_held);
    void OnLeftRelease(Point point);
    void UpdateCursor();
    void AddUndoZoomItem();
    void RemoveUndoZoomItem();

    DetailedGraphServices services_;
    std::filesystem::path path_;
    std::u16string machine_name_;
    const bool live_;
    MachineSpecifier machine_;  // invalid until the creator sets it
    std::u16string caption_;
    QCursor legend_cursor_;
    MachineHistorySet histories_;
    std::unique_ptr<MachineHistory> spare_history_;  // the last history, kept for its room
    MachineStateTable states_;                      // copied from the machine at each load
    OverrideInputs inputs_;                         // likewise
    bool layout_ready_ = false;
    bool over_legend_ = false;
    DetailedGraphInteraction interaction_;
    Font font_;
    int font_height_ = 1;  // pixels, client height / 18 at Initialize, at least 1
    DetailedGraphScreenLayout layout_;
    DetailedGraphPageLayout page_layout_;
    QMenuBar* menu_bar_;
    QAction* refresh_item_ = nullptr;  // live only
    DetailedGraphCanvas* canvas_;
    QTimer* timer_;
};

}  // namespace ovra
