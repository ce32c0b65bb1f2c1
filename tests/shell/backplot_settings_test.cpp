/*
 * Runs the whole application and checks that view mode, colours, block skip and reloaded text
 * reach the plots of the open editors. Commands enter through the main frame, which passes them to
 * the active document, while broadcasts go from the app to the open plots. The tests share one
 * short program and the fixture's folder; each starts the app, opens its documents and then looks
 * up the plot by document. A plot finishes a change on a one-shot timer, so a test that depends on
 * that result runs the event loop first.
 */
#include "editor/frame/child_frame.h"
#include "editor/colors/text_edit_backplot_color_dialog.h"
#include "editor/frame/editor_document_template.h"
#include "editor/plot/plot_animation.h"
#include "editor/plot/plot_command_ids.h"
#include "editor/plot/text_edit_plot.h"
#include "nc/text_edit_document.h"
#include "shell/editor_documents.h"
#include "shell/frame/frame_command_ids.h"
#include "shell/main_frame.h"
#include "shell/settings/station_settings.h"
#include "tests/shell/startup/station_start.h"
#include "tests/support/ui/modal_dialog_runner.h"
#include "tests/support/ui/qt_application.h"
#include "tests/support/ui/scripted_services.h"

#include <QMdiArea>

#include <gtest/gtest.h>

namespace ovra {
namespace {

class BackplotSettingsTest : public test::StationStart {
protected:
    // The leading "/" marks a block that block skip leaves out. Read, it gives a move before T1
    // and so fills the legend box for moves without a tool; skipped, the first move comes after T1
    // and that box stays hidden.
    static constexpr const char* kProgram = "/G1 X5\r\nT1\r\nG1 X10 Y10\r\nT2\r\nG1 X20\r\n";

    // Handles events until the plot's one-shot tick (10 ms after a change) has run.
    static bool RunTick(const TextEditPlot& plot)
    {
        // An inactive timer is the sign that the tick has run, so a change must already have armed
        // it: with no tick pending the condition holds at once.
        return test::ProcessEventsUntil([&] { return !plot.Timers().IsActive(kSingleTickTimer); });
    }
};

TEST_F(BackplotSettingsTest, TheBackplotToolbarActsOnTheActiveEditorOnly)
{
    auto app = MakeApp();
    ASSERT_TRUE(app->InitInstance());
    CMainFrame& frame = *app->MainFrame();
    TextEditDocument* a = app->OpenEditorDocument(dir_.WriteFile("A.NC", kProgram), 0);
    TextEditDocument* b = app->OpenEditorDocument(dir_.WriteFile("B.NC", kProgram), 0);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    test::ProcessPendingEvents();

    // The command names no document. B was opened last and is the active editor, so B's plot shows
    // the chart and A's does not.
    EXPECT_TRUE(frame.ExecuteCommand(command_id::k2DPlot));
    EXPECT_TRUE(app->GetPlotView(*b)->ShowsChart());
    EXPECT_FALSE(app->GetPlotView(*a)->ShowsChart());
    EXPECT_TRUE(frame.CommandState(command_id::k2DPlot).checked);
    EXPECT_FALSE(frame.CommandState(command_id::k3DPlot).checked);

    // B's plot ticks in the background and must not bring B forward again.
    frame.MdiArea()->setActiveSubWindow(app->GetDocumentTemplate().FrameOf(*a));
    ASSERT_TRUE(RunTick(*app->GetPlotView(*b)));
    EXPECT_EQ(frame.MdiArea()->currentSubWindow(), app->GetDocumentTemplate().FrameOf(*a));
    // The check mark follows the active editor: B is still in 2D, yet the command is unchecked
    // because A is now in front.
    EXPECT_FALSE(frame.CommandState(command_id::k2DPlot).checked);
    EXPECT_TRUE(frame.ExecuteCommand(command_id::k3DPlot));
    // View mode 2 is the 3D plot and 1 the 2D plot, so A has changed and B has kept its own mode.
    EXPECT_EQ(app->GetPlotView(*a)->ViewState().ViewMode, 2);
    EXPECT_EQ(app->GetPlotView(*b)->ViewState().ViewMode, 1);
    EXPECT_TRUE(frame.CommandState(command_id::k3DPlot).checked);
}

TEST_F(BackplotSettingsTest, ColoursAndBlockSkipReachEveryPlotAndEveryNewOne)
{
    auto app = MakeApp();
    ASSERT_TRUE(app->InitInstance());
    // Both settings are changed before the document is opened, because a plot picks them up when
    // it is created.
    app->Settings().backplot_colors.UpperBackground = 0x112233;
    app->Settings().editor_options.EnableBlockSkip = false;
    TextEditDocument* a = app->OpenEditorDocument(dir_.WriteFile("A.NC", kProgram), 0);
    ASSERT_NE(a, nullptr);
    test::ProcessPendingEvents();
    TextEditPlot& plot = *app->GetPlotView(*a);
    EXPECT_EQ(plot.Colors().UpperBackground, 0x112233u);
    EXPECT_FALSE(plot.BlockSkip());

    CMainFrame& frame = *app->MainFrame();
    ASSERT_TRUE(frame.ExecuteCommand(command_id::k2DPlot));
    EXPECT_TRUE(plot.Legend().Box(1).shown);   // the "/" block is read: moves before the first tool

    // Block skip on: every plot that shows a path is read again.
    ASSERT_TRUE(frame.ExecuteCommand(command_id::kEnableBlockSkip));
    EXPECT_TRUE(plot.BlockSkip());
    EXPECT_FALSE(plot.Legend().Box(1).shown);

    BackplotColors colors;
    // The list starts with the first tool, whose legend box is number 2; box 1 belongs to the
    // moves before it.
    colors.ToolColors = {0x0000FF};
    app->BroadcastBackplotColors(colors);
    EXPECT_EQ(plot.Colors(), colors);
    EXPECT_EQ(plot.Legend().Box(2).swatch, 0x0000FFu);

    // A document opened now takes the station's colours, not the broadcast ones.
    TextEditDocument* b = app->OpenEditorDocument(dir_.WriteFile("B.NC", kProgram), 0);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(app->GetPlotView(*b)->Colors(), app->Settings().backplot_colors);
    EXPECT_TRUE(app->GetPlotView(*b)->BlockSkip());
    // Without an argument the broadcast sends the station's own colours, which the earlier
    // broadcast had left unchanged.
    app->BroadcastBackplotColors();
    EXPECT_EQ(plot.Colors(), app->Settings().backplot_colors);
}

TEST_F(BackplotSettingsTest, TheColourDialogsOkRecoloursTheOpenPlots)
{
    auto app = MakeApp();
    ASSERT_TRUE(app->InitInstance());
    TextEditDocument* document = app->OpenEditorDocument(dir_.WriteFile("A.NC", kProgram), 0);
    ASSERT_NE(document, nullptr);
    CMainFrame& frame = *app->MainFrame();
    ASSERT_TRUE(frame.ExecuteCommand(command_id::k2DPlot));
    test::ScriptedColorDialogs chooser;
    test::ScriptedModalDialogs dialogs;
    // The script is queued before the command runs, since a modal dialog holds the command until
    // it is closed.
    dialogs.Expect({[](QDialog& d) {
        test::ClickControl(d, TextEditBackplotColorDialog::kDefaults);
        test::PressOk(d);
    }});
    // Moves the plot away from the default colours first; otherwise the last check could pass
    // without the dialog having changed a thing.
    app->Settings().backplot_colors.UpperBackground = 0x445566;
    app->BroadcastBackplotColors();
    ASSERT_EQ(app->GetPlotView(*document)->Colors().UpperBackground, 0x445566u);
    EXPECT_TRUE(frame.ExecuteCommand(command_id::kBackplotColors));
    EXPECT_EQ(app->GetPlotView(*document)->Colors(), BackplotColors{});
}

TEST_F(BackplotSettingsTest, AReloadedDocumentKeepsItsPlotWorking)
{
    auto app = MakeApp();
    ASSERT_TRUE(app->InitInstance());
    const auto path = dir_.WriteFile("C.NC", kProgram);
    TextEditDocument* document = app->OpenEditorDocument(path, 0);
    ASSERT_NE(document, nullptr);
    test::ProcessPendingEvents();
    ASSERT_TRUE(app->MainFrame()->ExecuteCommand(command_id::k2DPlot));
    TextEditPlot& plot = *app->GetPlotView(*document);
    ASSERT_TRUE(RunTick(plot));
    // The click below uses the last index of this series, so an empty one would turn it into -1.
    ASSERT_FALSE(plot.ChartSeries().empty());

    dir_.WriteFile("C.NC", "G0 X1");
    // A rewrite can fall within the resolution of the file time, so the time is pushed 10 s ahead
    // to make the change visible.
    std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now() + std::chrono::seconds(10));
    test::ScriptedMessageBoxes boxes;
    boxes.Answer(DialogResult::Yes);
    EXPECT_TRUE(CheckChangedDocuments(*app));
    // The path still describes the old text: a click on its last point and
    // a step land inside the new one.
    plot.OnChartPointClicked(static_cast<int>(plot.ChartSeries().size()) - 1, 2);
    EXPECT_LT(document->Caret().line, document->LineCount());
    ASSERT_TRUE(plot.HandleCommand(plot_command::kRefresh));
    // The refresh reads the new text, whose only move "G0 X1" gives one slot.
    EXPECT_EQ(plot.Interpreter().Path().SlotCount(), 1u);
}

}  // namespace
}  // namespace ovra
