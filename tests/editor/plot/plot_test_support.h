/*
 * Lets a test read what the pane told its chart and decide when time passes. Each RecordingChart
 * writes into a ChartRecord that the test owns, so one record spans all the charts a pane makes
 * and must outlive them. FakePlotTimers keeps the running timers by id, and Tick passes a running
 * one on to Fire.
 */
#pragma once

// Stand-ins for the backplot pane's chart and timers: the chart records what
// the pane set last, the timers fire only when a test says so.

#include "editor/plot/plot_timers.h"
#include "platform/ui/chart/path_chart_operations.h"

#include <map>
#include <vector>

namespace ovra::test {

// A new chart resets only the series here. Other settings keep the value from the chart before, so
// a changed value after reopening means that the pane set it again.
struct ChartRecord {
    platform::PathChartMode mode = platform::PathChartMode::k2D;
    ColorRef upper = 0;
    ColorRef lower = 0;
    ColorRef text = 0;
    float missing = 0;
    platform::PathAxis horizontal = platform::PathAxis::kX;
    platform::PathAxis vertical = platform::PathAxis::kY;
    std::u16string horizontalTitle;
    std::u16string verticalTitle;
    bool grid = false;
    bool markers = false;
    platform::AxisRange ranges2D[2];
    platform::AxisRange ranges3D[3];
    std::vector<platform::PathSeriesView> series;
    // Added up over every chart that shares the record, as refreshes are.
    int clears = 0;
    int refreshes = 0;
    int charts = 0;   // charts made so far
    bool alive = false;
};

class RecordingChart final : public platform::PathChartOperations {
public:
    explicit RecordingChart(ChartRecord& record) : m_Record(record)
    {
        ++m_Record.charts;
        m_Record.alive = true;
        m_Record.series.clear();
    }
    // The destructor writes to the shared record too, so an old chart must be gone before the next
    // is made. In the other order it would mark the new chart dead and drop its series.
    ~RecordingChart() override
    {
        m_Record.alive = false;
        m_Record.series.clear();
    }

    void SetMode(platform::PathChartMode mode) override { m_Record.mode = mode; }
    void SetBackground(ColorRef upper, ColorRef lower) override
    {
        m_Record.upper = upper;
        m_Record.lower = lower;
    }
    void SetTextColor(ColorRef color) override { m_Record.text = color; }
    void SetMissingValue(float value) override { m_Record.missing = value; }
    void ResetView3D() override {}
    void SetPlaneAxes(platform::PathAxis horizontal, platform::PathAxis vertical) override
    {
        m_Record.horizontal = horizontal;
        m_Record.vertical = vertical;
    }
    // The third title is not recorded.
    void SetAxisTitles(std::u16string horizontal, std::u16string vertical, std::u16string) override
    {
        m_Record.horizontalTitle = std::move(horizontal);
        m_Record.verticalTitle = std::move(vertical);
    }
    void SetGrid(bool on) override { m_Record.grid = on; }
    void SetRanges2D(const platform::AxisRange& horizontal, const platform::AxisRange& vertical) override
    {
        m_Record.ranges2D[0] = horizontal;
        m_Record.ranges2D[1] = vertical;
    }
    void SetRanges3D(const platform::AxisRange& x, const platform::AxisRange& y, const platform::AxisRange& z) override
    {
        m_Record.ranges3D[0] = x;
        m_Record.ranges3D[1] = y;
        m_Record.ranges3D[2] = z;
    }
    void SetSeries(std::vector<platform::PathSeriesView> series) override { m_Record.series = std::move(series); }
    void Clear() override
    {
        ++m_Record.clears;
        m_Record.series.clear();
    }
    void SetPointMarkers(bool on) override { m_Record.markers = on; }
    void Refresh() override { ++m_Record.refreshes; }

private:
    ChartRecord& m_Record;
};

class FakePlotTimers final : public PlotTimers {
public:
    // Starting a running id replaces its interval, since there is one entry for each id.
    void Start(int id, int milliseconds) override { m_Active[id] = milliseconds; }
    void Stop(int id) override { m_Active.erase(id); }
    bool IsActive(int id) const override { return m_Active.count(id) != 0; }
    // Gives 0 for a timer that is not running.
    int Interval(int id) const
    {
        const auto found = m_Active.find(id);
        return found == m_Active.end() ? 0 : found->second;
    }
    // Fires the timer when it runs; false when it does not.
    bool Tick(int id)
    {
        if (!IsActive(id))
            return false;
        // The entry is still there while the timer fires, so a timer repeats until its handler
        // calls Stop. That is how tests can tell whether a single tick stopped itself.
        Fire(id);
        return true;
    }

private:
    std::map<int, int> m_Active;
};

}  // namespace ovra::test
