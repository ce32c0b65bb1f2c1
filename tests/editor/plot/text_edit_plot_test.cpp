/*
 * Drives a whole plot pane over a real document and checks what reaches the chart, the caret, the
 * legend buttons and the host. The usual path is Open with a short program, then Show2D, which
 * opens the chart and fires the first tick. After that a test runs a command or clicks, fires the
 * timer the pane started, and reads the results from the chart record, the pane or the document.
 * The fixture's timer pointer belongs to the pane, so it is valid only while that pane lives.
 */
#include "editor/host/editor_host.h"
#include "editor/plot/plot_command_ids.h"
#include "editor/plot/plot_scale.h"
#include "editor/plot/text_edit_plot.h"
#include "editor/view/text_edit_view.h"
#include "nc/text_edit_document.h"
#include "tests/editor/plot/plot_test_support.h"
#include "tests/nc/document_test_support.h"
#include "tests/support/ui/qt_application.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace ovra {
namespace {

namespace plot_id = plot_command;
using platform::PathChartMode;

// A rapid move, then tool 1 feeding along X in 25 blocks: 27 slots; slot 1
// repeats the rapid's end for line 1, slot s >= 2 is drawn from line s - 1.
std::string PlotFeedProgram()
{
    std::string program = "G0 X0 Y0\nT1 G1 X1";
    for (int x = 2; x <= 25; ++x)
        program += "\nX" + std::to_string(x);
    return program;
}

class TextEditPlotTest : public test::UiTest {
protected:
    void Open(const std::string& program)
    {
        test::SetText(document_, program);
        view_ = std::make_unique<TextEditView>(document_);
        view_->resize(300, 300);
        plot_ = std::make_unique<TextEditPlot>(document_);
        // The factory runs each time the pane opens a chart, and all those charts write to the
        // same record.
        plot_->SetChartFactory([this] { return std::make_unique<test::RecordingChart>(chart_); });
        auto timers = std::make_unique<test::FakePlotTimers>();
        // The pointer is taken before the pane becomes the owner, because the unique_ptr is empty
        // after the move.
        timers_ = timers.get();
        plot_->SetTimers(std::move(timers));
        plot_->SetEditView(view_.get());
        plot_->resize(400, 300);
    }

    // Opens the 2D plot and runs the tick that shows the whole path.
    void Show2D()
    {
        plot_->Show2D();
        // A failed ASSERT leaves only this helper; the test that called it goes on.
        ASSERT_TRUE(timers_->Tick(kSingleTickTimer));
        // The fake timer keeps running after it fires, so this holds only if the pane stopped it.
        EXPECT_FALSE(timers_->IsActive(kSingleTickTimer));
    }

    bool Run(int command)
    {
        return plot_->HandleCommand(command);
    }

    std::uint64_t DrawnInChart() const
    {
        // Reads the first series alone. Its count covers slots, gaps included, so RAPID reports 27
        // for the whole program although it has few points of its own. With no series the result
        // is 0.
        return chart_.series.empty() ? 0 : chart_.series.front().count;
    }

    std::vector<std::u16string> ChartLabels() const
    {
        std::vector<std::u16string> labels;
        for (const platform::PathSeriesView& series : chart_.series)
            labels.push_back(series.label);
        return labels;
    }

    std::size_t CaretLine() const { return document_.Caret().line; }

    test::ChartRecord chart_;   // outlives the pane's chart
    // Members are destroyed in reverse order, so the pane goes before the view and the document it
    // was given.
    TextEditDocument document_;
    std::unique_ptr<TextEditView> view_;
    std::unique_ptr<TextEditPlot> plot_;
    // Owned by plot_, and dangling once that pane is reset until Open sets it again.
    test::FakePlotTimers* timers_ = nullptr;
};

TEST_F(TextEditPlotTest, OpeningTheTwoDimensionalPlotDrawsAllAndRewinds)
{
    Open(PlotFeedProgram());
    Show2D();
    EXPECT_EQ(chart_.mode, PathChartMode::k2D);
    EXPECT_EQ(plot_->ViewState().ViewMode, 1);
    EXPECT_EQ(plot_->Interpreter().Path().SlotCount(), 27u);
    EXPECT_EQ(DrawnInChart(), 27u);
    EXPECT_EQ(ChartLabels(), (std::vector<std::u16string>{u"RAPID", u"T1"}));
    EXPECT_EQ(chart_.series[0].style, platform::PathLineStyle::kDashed);
    EXPECT_EQ(chart_.series[0].color, BackplotColors{}.Rapid);
    EXPECT_EQ(chart_.upper, BackplotColors{}.UpperBackground);
    EXPECT_EQ(chart_.missing, GapValue);
    EXPECT_EQ(chart_.horizontalTitle, u"X-Axis");
    EXPECT_EQ(chart_.verticalTitle, u"Y-Axis");
    // Everything drawn, the counter back at the start.
    EXPECT_EQ(plot_->Animation().DrawnCount, 0u);
    EXPECT_EQ(CaretLine(), 0u);
    // One scale on both axes: X 0..25, Y widened to the same length.
    EXPECT_EQ(chart_.ranges2D[0], (platform::AxisRange{0, 25}));
    // Y stays at 0 throughout, so its range is half of 25 on either side of 0.
    EXPECT_EQ(chart_.ranges2D[1], (platform::AxisRange{-12.5, 12.5}));
}

TEST_F(TextEditPlotTest, PlayDrawsSpeedPointsEachTickAndRewindsToLineZeroAtTheEnd)
{
    Open(PlotFeedProgram());
    Show2D();
    // The caret is moved away to show that play starts from the drawn count, which is 0, and not
    // from the caret.
    document_.MoveTo({5, 0, -1});
    ASSERT_TRUE(Run(plot_id::kPlay));
    EXPECT_TRUE(plot_->Animation().Playing);
    EXPECT_EQ(timers_->Interval(kPlayTimer), kPlayIntervalMs);

    struct Tick {
        std::uint64_t drawn;
        std::size_t caretLine;
    };
    for (const Tick expected : {Tick{10, 8}, Tick{20, 18}}) {
        ASSERT_TRUE(timers_->Tick(kPlayTimer));
        EXPECT_EQ(DrawnInChart(), expected.drawn);
        EXPECT_EQ(plot_->Animation().DrawnCount, expected.drawn);
        EXPECT_EQ(CaretLine(), expected.caretLine);
        EXPECT_TRUE(plot_->Animation().Playing);
    }
    // While playing only pause is possible.
    CommandUiState state;
    // The return value says that the pane knows the command; whether it can be used now is in
    // `state`.
    ASSERT_TRUE(plot_->UpdateCommandUi(plot_id::kStepForward, state));
    EXPECT_FALSE(state.enabled);
    ASSERT_TRUE(plot_->UpdateCommandUi(plot_id::kPause, state));
    EXPECT_TRUE(state.enabled);

    // 20 + 10 would be 30, so this tick is held to 27 slots. That is the end, so play stops by
    // itself and the count goes back to 0 while the chart still shows everything.
    ASSERT_TRUE(timers_->Tick(kPlayTimer));
    EXPECT_EQ(DrawnInChart(), 27u);
    EXPECT_EQ(plot_->Animation().DrawnCount, 0u);
    EXPECT_FALSE(plot_->Animation().Playing);
    EXPECT_FALSE(timers_->IsActive(kPlayTimer));
    EXPECT_EQ(CaretLine(), 0u);
}

TEST_F(TextEditPlotTest, StepsStayWithinThePathAndGoToEndLeavesTheCaretOnTheLastLineDrawn)
{
    Open(PlotFeedProgram());
    Show2D();
    struct Step {
        int command;
        std::uint64_t drawn;
        std::size_t caretLine;
    };
    const Step steps[] = {
        {plot_id::kStepBack, 0, 0},   {plot_id::kStepForward, 1, 0}, {plot_id::kFastForward, 11, 9},
        {plot_id::kFastBack, 1, 0},   {plot_id::kGoToEnd, 27, 25},   {plot_id::kStepForward, 27, 25},
        {plot_id::kStepBack, 26, 24}, {plot_id::kGoToStart, 0, 0},
    };
    for (const Step& step : steps) {
        ASSERT_TRUE(Run(step.command)) << step.command;
        // The command leaves the single-tick timer running, and the count and the caret are
        // compared after that tick.
        ASSERT_TRUE(timers_->Tick(kSingleTickTimer)) << step.command;
        EXPECT_EQ(plot_->Animation().DrawnCount, step.drawn) << step.command;
        EXPECT_EQ(CaretLine(), step.caretLine) << step.command;
    }
}

TEST_F(TextEditPlotTest, SpeedChangesTheStepAtOnceWhilePlaying)
{
    Open(PlotFeedProgram());
    Show2D();
    plot_->OnSpeedChanged(3);
    ASSERT_TRUE(Run(plot_id::kPlay));
    ASSERT_TRUE(timers_->Tick(kPlayTimer));
    EXPECT_EQ(plot_->Animation().DrawnCount, 3u);
    // No new play command is needed: the next tick adds 5 to the 3 already drawn.
    plot_->OnSpeedChanged(5);
    EXPECT_EQ(plot_->Animation().Step, 5);
    ASSERT_TRUE(timers_->Tick(kPlayTimer));
    EXPECT_EQ(plot_->Animation().DrawnCount, 8u);
    ASSERT_TRUE(Run(plot_id::kPause));
    EXPECT_FALSE(timers_->IsActive(kPlayTimer));
    plot_->OnSpeedChanged(7);
    // The step is 0 while paused, and a new speed must leave it so, or the next tick would move
    // the plot.
    EXPECT_EQ(plot_->Animation().Step, 0);
}

TEST_F(TextEditPlotTest, UncheckingAToolHidesItsSeriesAndClearsAll)
{
    Open("T1\nG1 X10\nT2\nG1 Y10\n");
    Show2D();
    // Two tools leave room for "ALL", so the optional has a value: box 4, after T1 in box 2 and T2
    // in box 3.
    const int all = *plot_->Legend().AllBox();
    EXPECT_EQ(plot_->LegendButton(all)->text(), QStringLiteral("ALL"));
    // isVisibleTo asks whether the button would be seen if the pane were, so the pane itself need
    // not be on screen.
    EXPECT_TRUE(plot_->LegendButton(2)->isVisibleTo(plot_.get()));
    EXPECT_FALSE(plot_->LegendButton(1)->isVisibleTo(plot_.get()));   // nothing cut before T1

    plot_->LegendButton(3)->click();   // T2
    EXPECT_FALSE(plot_->LegendButton(all)->isChecked());
    ASSERT_TRUE(timers_->Tick(kSingleTickTimer));
    EXPECT_EQ(ChartLabels(), (std::vector<std::u16string>{u"T1"}));

    // Ticking T2 again leaves "ALL" clear, so the single click on "ALL" that follows turns it on,
    // and every series with it.
    plot_->LegendButton(3)->click();
    EXPECT_FALSE(plot_->LegendButton(all)->isChecked());
    plot_->LegendButton(all)->click();
    EXPECT_TRUE(plot_->LegendButton(all)->isChecked());
    EXPECT_TRUE(plot_->LegendButton(0)->isChecked());
    ASSERT_TRUE(timers_->Tick(kSingleTickTimer));
    EXPECT_EQ(ChartLabels(), (std::vector<std::u16string>{u"T1", u"T2"}));
}

TEST_F(TextEditPlotTest, PointClickPutsTheCaretAtTheStartOfItsBlockThroughTheSeriesHandedOver)
{
    // No rapid moves: the rapid box is ticked but the chart gets no series
    // for it, so the chart's second series is T2.
    Open("T1\nG1 X10\nT2\nG1 Y10\n");
    Show2D();
    // The two lists differ by RAPID, so index 1 means T1 in the first and T2 in the second. A
    // click has to be looked up in ChartSeries.
    ASSERT_EQ(plot_->VisibleSeries(), (std::vector<SeriesKey>{RapidSeries, 1, 2}));
    ASSERT_EQ(plot_->ChartSeries(), (std::vector<SeriesKey>{1, 2}));
    // Both the line and the column differ from the expected position, so the click has to set
    // both.
    document_.MoveTo({0, 2, -1});
    // Slot 1 is T2's from the tool change (G1 is modal), slot 2 its move.
    plot_->OnChartPointClicked(1, 2);
    EXPECT_EQ(document_.Caret(), (TextPosition{3, 0, -1}));
    plot_->OnChartPointClicked(0, 0);
    EXPECT_EQ(document_.Caret(), (TextPosition{1, 0, -1}));

    // Nothing for what the chart could not have shown.
    for (const auto& [series, point] :
         {std::pair{2, 0ULL}, std::pair{-1, 0ULL}, std::pair{0, 99ULL}, std::pair{0, 2ULL} /* a gap */}) {
        // Series 2 would exist in VisibleSeries but not in the chart, -1 is below the first, and
        // point 99 is past the path. The caret still stands where the last good click put it, so
        // an unchanged caret means the click was ignored.
        plot_->OnChartPointClicked(series, point);
        EXPECT_EQ(document_.Caret(), (TextPosition{1, 0, -1}));
    }
}

TEST_F(TextEditPlotTest, TheTruncatedNoticeFitsTheLegendColumnWhole)
{
    test::SetText(document_, PlotFeedProgram());
    // Built by hand because Open sets no limit. The program needs 27 slots and the limit is 10, so
    // reading it is cut short. No edit view is set, so the pane has to manage without one.
    plot_ = std::make_unique<TextEditPlot>(document_, nullptr, BackplotLimits{.maxSlots = 10});
    plot_->SetChartFactory([this] { return std::make_unique<test::RecordingChart>(chart_); });
    auto timers = std::make_unique<test::FakePlotTimers>();
    timers_ = timers.get();
    plot_->SetTimers(std::move(timers));
    plot_->resize(400, 300);
    EXPECT_TRUE(plot_->TruncatedNotice().lines.isEmpty()) << "no chart yet";
    Show2D();
    ASSERT_TRUE(plot_->Interpreter().Truncated());

    const PlotNotice& notice = plot_->TruncatedNotice();
    const QFontMetrics metrics(plot_->font());
    // The legend column is the part of the pane's width that the chart does not take.
    const int column = plot_->width() - plot_->ChartWidth();
    ASSERT_FALSE(notice.lines.isEmpty());
    for (const QString& line : notice.lines)
        EXPECT_LE(metrics.horizontalAdvance(line) + 2, column) << line.toStdString();
    // Which branch runs depends on the font. An elided notice keeps its full text in the tool tip;
    // otherwise the lines joined by blanks must give the text back with nothing lost.
    if (notice.elided)
        EXPECT_EQ(plot_->toolTip(), QStringLiteral("Plot truncated"));
    else
        EXPECT_EQ(notice.lines.join(QLatin1Char(' ')), QStringLiteral("Plot truncated"));
    // Saves a picture of the pane only when the environment variable names a file; the checks do
    // not depend on it.
    if (const char* out = std::getenv("OVRA_PLOT_NOTICE_PNG"))
        plot_->grab().save(QString::fromUtf8(out));
}

TEST_F(TextEditPlotTest, TheNoticeBreaksAtBlanksAndElidesOnlyAWordWiderThanTheColumn)
{
    const QFontMetrics metrics(QApplication::font());
    const QString text = QStringLiteral("Plot truncated");
    // Widths are measured with the font in use, so the limits below fit whichever font the machine
    // has.
    const int whole = metrics.horizontalAdvance(text);
    const int longest = metrics.horizontalAdvance(QStringLiteral("truncated"));

    // A text exactly as wide as the column still fits on one line.
    PlotNotice wide = WrapPlotNotice(text, metrics, whole);
    EXPECT_EQ(wide.lines, QStringList{text});
    EXPECT_FALSE(wide.elided);

    PlotNotice narrow = WrapPlotNotice(text, metrics, longest);
    EXPECT_EQ(narrow.lines, (QStringList{QStringLiteral("Plot"), QStringLiteral("truncated")}));
    EXPECT_FALSE(narrow.elided);

    // One less than the longer word needs: a word is shortened, never split, so there are still
    // two lines and only the second is cut.
    PlotNotice tiny = WrapPlotNotice(text, metrics, longest - 1);
    ASSERT_EQ(tiny.lines.size(), 2);
    EXPECT_TRUE(tiny.elided);
    EXPECT_LE(metrics.horizontalAdvance(tiny.lines[1]), longest - 1);
}

// The status bar's caret pane, as the host is told it.
class CaretPaneHost final : public EditorHost {
public:
    void ScrollAllEditorViews(int) override {}
    void BroadcastVScroll(TextEditView*, int) override {}
    void ShowCaretPosition(std::size_t line, std::size_t column) override { shown.emplace_back(line, column); }
    TextEditDocument* GetActiveEditorDocument() override { return nullptr; }
    void EndCompare() override {}
    TextEditDocument* OpenEditorDocument(const std::filesystem::path&, int) override { return nullptr; }
    // Reports are kept in the order they came, and the checks read the last one.
    std::vector<std::pair<std::size_t, std::size_t>> shown;
};

TEST_F(TextEditPlotTest, TheStatusBarFollowsTheCaretThePlotMoves)
{
    CaretPaneHost host;
    // Declared after the host, so it is destroyed first, while the host it points to still exists.
    ScopedEditorHost scoped(&host);
    Open(PlotFeedProgram());
    Show2D();
    using Shown = std::pair<std::size_t, std::size_t>;

    // Starting from column 3 shows that the pane reports the caret's new column, 0, and not only
    // its line.
    document_.MoveTo({5, 3, -1});
    ASSERT_TRUE(Run(plot_id::kPlay));
    ASSERT_TRUE(timers_->Tick(kPlayTimer));
    ASSERT_EQ(CaretLine(), 8u);
    ASSERT_FALSE(host.shown.empty());
    EXPECT_EQ(host.shown.back(), Shown(8, 0)) << "while playing";
    ASSERT_TRUE(Run(plot_id::kPause));

    ASSERT_TRUE(Run(plot_id::kGoToEnd));
    ASSERT_TRUE(timers_->Tick(kSingleTickTimer));
    EXPECT_EQ(host.shown.back(), Shown(25, 0)) << "a step";

    const std::vector<SeriesKey>& series = plot_->ChartSeries();
    // RAPID comes before T1 in the chart, so the index is looked up instead of assumed.
    const auto tool = std::find(series.begin(), series.end(), SeriesKey{1});
    ASSERT_NE(tool, series.end());
    plot_->OnChartPointClicked(static_cast<int>(tool - series.begin()), 5);
    EXPECT_NE(CaretLine(), 25u);
    EXPECT_EQ(host.shown.back(), Shown(CaretLine(), 0)) << "a click on the path";
}

TEST_F(TextEditPlotTest, PlaneChangesKeepTheZoomAndTheLathePlaneMirrorsBelowTheAxis)
{
    Open("G0 X0 Z2\nT1\nG1 X20 Z-10\nX30\n");
    Show2D();
    // The window is X 1..5 and Y 2..6. Both span 4, so nothing is widened and the chart gets 1..5
    // as it stands. Z keeps its full extent.
    plot_->OnChartZoomed(1, 5, 2, 6);
    EXPECT_EQ(plot_->ZoomWindow(), (PathBounds{1, 5, 2, 6, plot_->Bounds().ZMin, plot_->Bounds().ZMax}));
    EXPECT_EQ(chart_.ranges2D[0], (platform::AxisRange{1, 5}));

    ASSERT_TRUE(Run(plot_id::kPlaneXZ));
    ASSERT_TRUE(timers_->Tick(kSingleTickTimer));
    EXPECT_EQ(plot_->ViewState().PlaneView, kPlaneXZ);
    // X is on both planes, so its zoom survives the change from XY to XZ.
    EXPECT_EQ(plot_->ZoomWindow().XMin, 1);
    EXPECT_EQ(plot_->ZoomWindow().XMax, 5);
    EXPECT_EQ(chart_.vertical, platform::PathAxis::kZ);
    EXPECT_EQ(chart_.verticalTitle, u"Z-Axis");

    ASSERT_TRUE(Run(plot_id::kLatheView));
    ASSERT_TRUE(timers_->Tick(kSingleTickTimer));
    EXPECT_EQ(plot_->ViewState().PlaneView, kLathePlane);
    // The mirror series is labelled LATHE and goes between RAPID and the tools.
    EXPECT_EQ(ChartLabels(), (std::vector<std::u16string>{u"RAPID", u"LATHE", u"T1"}));
    EXPECT_EQ(chart_.horizontal, platform::PathAxis::kZ);
    EXPECT_EQ(chart_.vertical, platform::PathAxis::kX);
    // X is a diameter there: X30 is drawn at 15 and mirrored at -15.
    EXPECT_EQ(plot_->Bounds().XMax, 15);
    EXPECT_EQ(plot_->Bounds().XMin, -15);
    // The lathe plane halves X and adds the mirrored side, so the old window is dropped and the
    // zoom fits the new bounds.
    EXPECT_EQ(plot_->ZoomWindow(), plot_->Bounds());

    // Back to XY without lathe mode: full size again, zoom fitted.
    ASSERT_TRUE(Run(plot_id::kPlaneXY));
    // No tick is fired here: the bounds and the zoom already change with the command.
    EXPECT_EQ(plot_->Bounds().XMax, 30);
    EXPECT_EQ(plot_->Bounds().XMin, 0);
    EXPECT_EQ(plot_->ZoomWindow(), plot_->Bounds());
}

TEST_F(TextEditPlotTest, FourDigitToolsOpenTheLathePlane)
{
    Open("T0101\nG1 X20 Z-10\n");
    Show2D();
    // No plane command is run; the tool number alone selects the plane. X20 is then drawn at 10
    // and mirrored at -10.
    EXPECT_EQ(plot_->ViewState().PlaneView, kLathePlane);
    EXPECT_EQ(plot_->Bounds().XMin, -10);
}

TEST_F(TextEditPlotTest, CommandStatesFollowTheChartAndThePlane)
{
    Open(PlotFeedProgram());
    struct Expect {
        int command;
        bool enabled;
        bool checked;
    };
    const auto check = [&](const char* when, std::initializer_list<Expect> expected) {
        for (const Expect& e : expected) {
            // A fresh state for each command, so that one answer cannot carry over into the next.
            CommandUiState state;
            ASSERT_TRUE(plot_->UpdateCommandUi(e.command, state)) << when << " " << e.command;
            EXPECT_EQ(state.enabled, e.enabled) << when << " " << e.command;
            EXPECT_EQ(state.checked, e.checked) << when << " " << e.command;
        }
    };
    Show2D();
    check("2D", {{plot_id::kPlay, true, false},
                 {plot_id::kPause, false, false},
                 {plot_id::kRefresh, true, false},
                 {plot_id::k3DOption, false, false},
                 {plot_id::k2DOption, true, false},
                 {plot_id::kPlaneXY, true, true},
                 {plot_id::kPlaneXZ, true, false},
                 {plot_id::kZoomToFit, true, false},
                 {plot_id::kLatheMode, true, false}});
    ASSERT_TRUE(Run(plot_id::k2DOption));
    EXPECT_TRUE(chart_.grid);
    plot_->Show3D();
    EXPECT_EQ(chart_.mode, PathChartMode::k3D);
    // Switching to 3D makes a second chart instead of changing the mode of the first.
    EXPECT_EQ(chart_.charts, 2);
    // A command that is not possible in 3D keeps its tick: the plane is still XY and the 2D option
    // is still on.
    check("3D", {{plot_id::k3DOption, true, false},
                 {plot_id::k2DOption, false, true},
                 {plot_id::kPlaneXY, false, true},
                 {plot_id::kZoomToFit, false, false}});
    // The record does not reset the grid for a new chart, so false here means that the pane turned
    // it off for 3D.
    EXPECT_FALSE(chart_.grid);
    CommandUiState state;
    // False means that the pane does not answer for this command and leaves `state` to others.
    EXPECT_FALSE(plot_->UpdateCommandUi(plot_id::k2DPlot, state));
}

TEST_F(TextEditPlotTest, BackgroundClickTogglesPointMarkersAndRepaintsOnceLater)
{
    Open(PlotFeedProgram());
    Show2D();
    plot_->OnChartBackgroundClicked();
    EXPECT_TRUE(chart_.markers);
    // The markers change at once; only the repaint waits for the timer.
    EXPECT_EQ(timers_->Interval(kRepaintTimer), kRepaintDelayMs);
    ASSERT_TRUE(timers_->Tick(kRepaintTimer));
    // The repaint tick stops its own timer, so one click gives one repaint.
    EXPECT_FALSE(timers_->IsActive(kRepaintTimer));
    plot_->OnChartBackgroundClicked();
    EXPECT_FALSE(chart_.markers);
}

TEST_F(TextEditPlotTest, ClosingTheChartStopsTheAnimationAndTicksWithoutAChartDoNothing)
{
    Open(PlotFeedProgram());
    Show2D();
    ASSERT_TRUE(Run(plot_id::kPlay));
    plot_->CloseChart();
    EXPECT_FALSE(chart_.alive);
    EXPECT_FALSE(plot_->Animation().Playing);
    EXPECT_FALSE(timers_->IsActive(kPlayTimer));
    EXPECT_EQ(plot_->Interpreter().Path().SlotCount(), 0u);
    // OnTimer is called directly because Tick would refuse a timer that is no longer running. This
    // stands for a tick that arrives after the chart has closed.
    plot_->OnTimer(kPlayTimer);
    plot_->OnTimer(kSingleTickTimer);
    EXPECT_FALSE(plot_->LegendButton(0)->isVisibleTo(plot_.get()));
}

TEST_F(TextEditPlotTest, SettingsPushRebuildsOnlyAnOpenPlot)
{
    Open("/G1 X5\nT1\nG1 X10\n");
    BackplotColors colors;
    colors.UpperBackground = 0x123456;
    plot_->SetColors(colors);
    plot_->SetBlockSkip(false);
    plot_->RefreshForSettings();
    // Pushing settings to a closed plot must not open a chart. The values are kept and used when
    // Show2D opens one.
    EXPECT_EQ(chart_.charts, 0);

    Show2D();
    EXPECT_EQ(chart_.upper, 0x123456u);
    EXPECT_EQ(plot_->Bounds().XMax, 10);
    EXPECT_TRUE(plot_->Legend().Box(1).shown);   // the skipped block is read: "ON" moved
    plot_->SetBlockSkip(true);
    // With block skip on, "/G1 X5" is left out. Nothing then moves before T1, so the "ON" box goes
    // away.
    plot_->RefreshForSettings();
    ASSERT_TRUE(timers_->Tick(kSingleTickTimer));
    EXPECT_FALSE(plot_->Legend().Box(1).shown);
}

TEST_F(TextEditPlotTest, AwkwardProgramsAndSequencesNeitherCrashNorHang)
{
    // An empty program.
    Open("");
    Show2D();
    // With no slots the first tick is already at the end, so play has to stop there instead of
    // ticking on.
    ASSERT_TRUE(Run(plot_id::kPlay));
    ASSERT_TRUE(timers_->Tick(kPlayTimer));
    EXPECT_FALSE(plot_->Animation().Playing);
    EXPECT_EQ(CaretLine(), 0u);

    // Tools changing on every block, 200 of them.
    std::string program;
    for (int t = 1; t <= 200; ++t)
        program += "T" + std::to_string(t) + " G1 X" + std::to_string(t) + "\n";
    // The pane goes first because it holds a pointer to the view. Open replaces the view before
    // the pane, so an old pane would be left with a view that is gone.
    plot_.reset();
    view_.reset();
    Open(program);
    Show2D();
    EXPECT_FALSE(plot_->Legend().AllBox());
    EXPECT_EQ(plot_->LegendButton(kLegendBoxCount - 1)->text(), QStringLiteral("T48"));
    // There are no rapid moves, so these are T1 to T48. Tools 49 to 200 have no box and are not
    // handed to the chart.
    EXPECT_EQ(plot_->ChartSeries().size(), 48u);

    // A rebuild in the middle of playing, then switching 2D and 3D again and again.
    ASSERT_TRUE(Run(plot_id::kPlay));
    ASSERT_TRUE(timers_->Tick(kPlayTimer));
    ASSERT_TRUE(Run(plot_id::kRefresh));
    ASSERT_TRUE(timers_->Tick(kPlayTimer));
    // 10 before the rebuild and 10 after it: a refresh during play keeps the count and the play
    // timer.
    EXPECT_EQ(plot_->Animation().DrawnCount, 20u);
    for (int i = 0; i < 10; ++i) {
        plot_->Show3D();
        plot_->Show2D();
        // The results of both ticks are ignored, since either timer may or may not be running
        // after a switch.
        timers_->Tick(kSingleTickTimer);
        timers_->Tick(kPlayTimer);
    }
    EXPECT_EQ(chart_.mode, PathChartMode::k2D);
    // Holds only if each old chart was destroyed before the next was made, because the old one's
    // destructor clears this flag.
    EXPECT_TRUE(chart_.alive);
}

}  // namespace
}  // namespace ovra
