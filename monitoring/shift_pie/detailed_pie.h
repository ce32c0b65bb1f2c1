#pragma once

#include "foundation/color_text.h"
#include "platform/core/drawing/rect.h"

#include <QWidget>

#include <filesystem>
#include <functional>

namespace ovra {

class MachineRegistry;

namespace platform {
class PieChart;
}

// The shift pie window: how one shift of one machine divided its time among
// the machine's states, one slice per state and part number, read once from
// a ".MON" (or "MonitorData") file. A top-level window owned by the main
// frame, with the chart filling it; it deletes itself when closed, so its
// opener keeps at most a QPointer. It does not follow the live machine and is
// not a dashboard. UI thread only.
//
// The old charting library's calls and what became of them on PieChart:
// - 2105 (title): SetTitle; 2110 (the empty subtitle): nothing;
// - 2115 (one subset), 2120 (point count), 2130 (labels), 2135 (minutes,
//   subset 0) and 2190 (colours with 0xFF000000 added): SetSlices, one
//   PieSlice per entry; the alpha byte was the library's and is not kept;
// - 2320 = 0xFFC0C0C0: SetBackground(silver);
// - 3910, 2425, 3900, 2240, 3920, 2632, 2155, 2605, 2924, 3927, 2574, 2703,
//   2672, 1906, 2153: the chart's fixed look (flat, legend beside the pie);
// - ChartReinitialize and ChartResetImage: a repaint, which the setters and
//   every resize do;
// - notification 3954 with the double 2610: nothing, the chart has no click
//   mode.
class CDetailedPie final : public QWidget {
    Q_OBJECT

public:
    static constexpr const char* kLoadFailed = "Couldn't load monitoring data.";
    static constexpr ColorRef kBackground = 0xC0C0C0;

    struct Services {
        MachineRegistry* machines = nullptr;    // null: GetMachineRegistry()
        // "ViewDetailPie.SYS" in "_TMP"; empty: the place is neither read nor saved.
        std::filesystem::path placement_file;
        // The screen the stored place is fitted to; null: the primary screen's.
        std::function<Size()> screen_size;
    };

    // Hidden until its opener shows it.
    CDetailedPie(Services services, QWidget* owner);
    // Writes the place to "ViewDetailPie.SYS", unless the load failed.
    ~CDetailedPie() override;

    void SetFilePath(std::filesystem::path path) { path_ = std::move(path); }
    const std::filesystem::path& FilePath() const { return path_; }

    // Reads the file into the chart and the title, and moves the window to
    // the stored place. False, after the message "Couldn't load monitoring
    // data.", when the file cannot be read: the opener then deletes the window.
    bool LoadShiftData();
    // The load moved the window to the stored place: the opener leaves it there.
    bool PlacedFromFile() const { return placed_from_file_; }

    platform::PieChart& Chart() const { return *chart_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    Services services_;
    std::filesystem::path path_;
    platform::PieChart* chart_;
    bool loaded_ = false;
    bool placed_from_file_ = false;
};

}  // namespace ovra
