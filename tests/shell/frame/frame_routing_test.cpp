// Commands go to the active child first, then to the frame.
#include "editor/frame/child_frame.h"
#include "nc/text_edit_document.h"
#include "platform/ui/command_routing.h"
#include "shell/frame/frame_command_map.h"
#include "shell/frame/toolbar_high_color.h"
#include "tests/shell/frame/frame_fixture.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

#include <gtest/gtest.h>

namespace ovra {
namespace {

// A child's view that handles the next-tool button and the horizontal tile.
class ReceivingView final : public QWidget, public CommandReceiver {
public:
    // Returning false passes the command on to the frame; returning true ends the search. Only
    // commands that were taken are recorded, in their order of arrival.
    bool HandleCommand(int command) override
    {
        if (!Handles(command))
            return false;
        handled.push_back(command);
        return true;
    }
    // Must accept the same commands as HandleCommand, which is why both ask Handles. Both commands
    // become enabled, but only 31002 is checked, so the test can see that the state came from this
    // view.
    bool UpdateCommandUi(int command, CommandUiState& state) override
    {
        if (!Handles(command))
            return false;
        state.enabled = true;
        state.checked = command == 31002;
        return true;
    }
    static bool Handles(int command) { return command == 31002 || command == 57651; }

    std::vector<int> handled;
};

class FrameRouting : public test::FrameFixture {};

TEST_F(FrameRouting, ActiveChildFirstThenTheFrame)
{
    CMainFrame& frame = MakeFrame();
    frame.show();
    // The starting point: without a child the command is off, so the enabled state seen later must
    // come from the view.
    EXPECT_FALSE(frame.CommandState(31002).enabled) << "no child handles it yet";

    auto* view = new ReceivingView;
    // The area wraps the view in a subwindow and takes it over, so the test never deletes the view
    // it made with new.
    QMdiSubWindow* child = frame.MdiArea()->addSubWindow(view);
    child->show();
    frame.MdiArea()->setActiveSubWindow(child);
    frame.UpdateCommandStates();
    // Reads the action itself, which the update pass above had to fill from the active child.
    EXPECT_TRUE(frame.Commands().Find(31002)->isEnabled());
    EXPECT_TRUE(frame.Commands().Find(31002)->isChecked());

    frame.Commands().Find(31002)->trigger();
    frame.Commands().Find(57651)->trigger();  // the child's before the frame's own
    // Both commands arrived once and in order. 57651 is in the list although the frame has a
    // handler of its own for it.
    EXPECT_EQ(view->handled, (std::vector<int>{31002, 57651}));

    // What the child does not take goes to the frame.
    EXPECT_TRUE(frame.ExecuteCommand(32990));
    EXPECT_TRUE(frame.EditToolbar()->isVisible());
    EXPECT_FALSE(frame.ExecuteCommand(39999)) << "a command nobody handles";
}

TEST_F(FrameRouting, ActiveEditorDocumentIsTheCurrentChilds)
{
    CMainFrame& frame = MakeFrame();
    frame.show();
    EXPECT_EQ(frame.GetActiveEditorDocument(), nullptr);
    // Nothing here writes A.NC or B.NC; the documents are made empty in memory. The area takes
    // over each child frame when it is added.
    auto* first = new CChildFrame(std::make_unique<TextEditDocument>(), dir_.Path() / "A.NC");
    auto* second = new CChildFrame(std::make_unique<TextEditDocument>(), dir_.Path() / "B.NC");
    frame.MdiArea()->addSubWindow(first);
    frame.MdiArea()->addSubWindow(second);
    first->show();
    second->show();
    frame.MdiArea()->setActiveSubWindow(first);
    EXPECT_EQ(frame.GetActiveEditorDocument(), &first->GetDocument());
    frame.MdiArea()->setActiveSubWindow(second);
    EXPECT_EQ(frame.GetActiveEditorDocument(), &second->GetDocument());
    // Counts both editors, not just the active one.
    EXPECT_EQ(frame.CountOpenDocuments(), 2u);
}

TEST_F(FrameRouting, CtrlTabWalksTheChildrenByTheirLastActivation)
{
    CMainFrame& frame = MakeFrame();
    frame.show();
    frame.activateWindow();
    std::vector<QMdiSubWindow*> children;
    for (const char* name : {"A.NC", "B.NC", "C.NC"}) {
        auto* child = new CChildFrame(std::make_unique<TextEditDocument>(), dir_.Path() / name);
        frame.MdiArea()->addSubWindow(child);
        child->show();
        children.push_back(child);
    }
    // Activated A, C, B: the one before B is C, not A.
    for (const int index : {0, 2, 1})
        frame.MdiArea()->setActiveSubWindow(children[static_cast<std::size_t>(index)]);
    ASSERT_EQ(frame.MdiArea()->currentSubWindow(), children[1]);
    // Tab with Ctrl held steps back to the child active before, and the release of Ctrl then
    // settles the choice. Both keys go to the current child.
    QTest::keyPress(children[1], Qt::Key_Tab, Qt::ControlModifier);
    QTest::keyRelease(children[1], Qt::Key_Control, Qt::ControlModifier);
    test::ProcessPendingEvents();
    EXPECT_EQ(frame.MdiArea()->currentSubWindow(), children[2]);
}

}  // namespace
}  // namespace ovra
