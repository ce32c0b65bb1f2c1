// The editor view's commands as the station's main frame carries them: the
// Edit menu's texts, prompts and keys reach the active view, and a key of a
// disabled command does nothing.
#include "editor/frame/child_frame.h"
#include "editor/view/text_edit_commands.h"
#include "editor/view/text_edit_view.h"
#include "nc/text_edit_document.h"
#include "platform/ui/drawing/canvas_widget.h"
#include "shell/frame/frame_command_ids.h"
#include "shell/frame/frame_command_map.h"
#include "shell/main_frame.h"
#include "shell/ovradnc_app.h"
#include "tests/shell/startup/serve_events.h"
#include "tests/shell/startup/station_start.h"
#include "tests/support/ui/modal_dialog_runner.h"

#include <QAction>
#include <QClipboard>
#include <QDialog>
#include <QDropEvent>
#include <QMenu>
#include <QMenuBar>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMimeData>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <fstream>

namespace ovra {
namespace {

namespace id = editor_command;

// Each test builds its own station with MakeApp and InitInstance, then calls Open to get an editor
// view as the active child of the main frame. The commands are checked both as the frame's actions
// and by what their keys do to the document.
class FrameEditorCommands : public test::StationStart {
protected:
    // The returned view belongs to its child frame, so the reference holds only while that child
    // stays open. The name must be new within a test, because an existing file of that name would
    // be overwritten.
    TextEditView& Open(COVRADNCApp& app, const std::string& name)
    {
        const std::filesystem::path path = dir_.Path() / name;
        // Binary mode keeps each CR LF as written; text mode on Windows would turn the LF into
        // another CR LF. The break after M30 also gives the document a third, empty line, which
        // the line counts of the key test rely on.
        std::ofstream(path, std::ios::binary) << "N10 G0 X0\r\nN20 M30\r\n";
        EXPECT_NE(app.OpenEditorDocument(path, 0), nullptr);
        // The opened child has to be the active subwindow before it is asked for below, so the
        // events that opening left behind run first.
        test::ProcessPendingEvents();
        auto* child = qobject_cast<CChildFrame*>(app.MainFrame()->MdiArea()->activeSubWindow());
        EXPECT_NE(child, nullptr);
        return *child->GetEditView();
    }
};

TEST_F(FrameEditorCommands, EditMenuCarriesTheViewsCommandsWithTheirKeysAndPrompts)
{
    auto app = MakeApp();
    ASSERT_TRUE(app->InitInstance());
    CMainFrame& frame = *app->MainFrame();
    Open(*app, "O1.NC");
    // One row for each command, with an empty shortcut where the action must have no key at all.
    // Compress and Expand use the same text for prompt and tooltip, while the other rows keep the
    // two apart.
    const struct {
        int command;
        const char* shortcut;
        const char* status;
        const char* tooltip;
    } cases[] = {
        {id::kUndo, "Ctrl+Z", "Undo the last action", "Undo"},
        {id::kCut, "Ctrl+X", "Cut the selection and put it on the Clipboard", "Cut"},
        {id::kSelectAll, "Ctrl+A", "Select the entire document", "Select All"},
        {id::kInsertFile, "Alt+Shift+F", "Insert another file into the current file as text", "Insert File as Text"},
        {id::kCompress, "", "Remove spaces", "Remove spaces"},
        {id::kExpand, "", "Insert spaces", "Insert spaces"},
        {id::kFind, "Ctrl+F", "Find the specified text", "Find"},
        {id::kReplace, "Ctrl+H", "Replace specific text with different text", "Replace"},
        {id::kFindNext, "F3", "Find the next occurrence", "Find Next"},
        {id::kFindPrevious, "Shift+F3", "Find the previous occurrence", "Find Previous"},
        {id::kToggleBookmark, "Ctrl+F2", "Set or clear a bookmark", "Toggle Bookmark"},
        {id::kNextBookmark, "F2", "Go to the next bookmark", "Next Bookmark"},
        {id::kPreviousBookmark, "Shift+F2", "Go to the previous bookmark", "Previous Bookmark"},
        {id::kRenumber, "", "Insert 'N' blocknumbers in each line", "Renumber"},
        {id::kRemoveBlockNumbers, "", "Remove 'N' blocknumbers from each line", "Remove blocknumber"},
        {id::kModifyValues, "", "Add, divide, multiply an address value", "Modify"},
        {id::kRotate, "", "Rotate X, Y, Z axes", "Rotate"},
    };
    for (const auto& c : cases) {
        QAction* action = frame.Commands().Find(c.command);
        // A missing action ends the test here, since the next lines dereference it; the other
        // checks go on, so one run reports every row that differs.
        ASSERT_NE(action, nullptr) << c.command;
        // toString() gives Qt's portable spelling by default, so "Ctrl+Z" compares the same on
        // every platform and in every language.
        EXPECT_EQ(action->shortcut().toString().toStdString(), c.shortcut) << c.command;
        EXPECT_EQ(action->statusTip().toStdString(), c.status) << c.command;
        EXPECT_EQ(action->toolTip().toStdString(), c.tooltip) << c.command;
    }
    // Settings > Colors > Edit... carries its prompt too.
    EXPECT_EQ(frame.Commands().Find(command_id::kEditorColors)->statusTip(), QStringLiteral("Set editor colors"));
}

TEST_F(FrameEditorCommands, EditMenuEndsWithTheProgramToolsAfterASeparator)
{
    auto app = MakeApp();
    ASSERT_TRUE(app->InitInstance());
    CMainFrame& frame = *app->MainFrame();
    Open(*app, "O7.NC");
    QMenu* edit = nullptr;
    // The menu is found by its title with the mnemonic mark, because text() returns the ampersand
    // too. A renamed title leaves the pointer null and stops the test.
    for (QAction* action : frame.menuBar()->actions())
        if (action->text() == QStringLiteral("&Edit"))
            edit = action->menu();
    ASSERT_NE(edit, nullptr);
    // The order of the pairs is the order expected in the menu, and the texts include their
    // mnemonic marks.
    const std::vector<std::pair<int, const char*>> expected = {{id::kRenumber, "&Renumber"},
                                                               {id::kRemoveBlockNumbers, "Remove &Blocknumbers"},
                                                               {id::kModifyValues, "&Modify (+/*)"},
                                                               {id::kRotate, "R&otate (X->Y->Z)"},
                                                               {id::kProperties, "M&in/Max"},
                                                               {id::kCycleTime, "C&ycle time"}};
    const QList<QAction*> items = edit->actions();
    const auto count = static_cast<qsizetype>(expected.size());
    ASSERT_GE(items.size(), count + 1);
    // Takes the tools and the one entry before them from the end of the menu. With 20 entries and
    // 6 tools the slice starts at 13: entry 13 must be the separator and 14 to 19 the tools. What
    // stands earlier in the menu does not matter here.
    const QList<QAction*> tools = items.mid(items.size() - count - 1);
    EXPECT_TRUE(tools[0]->isSeparator());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // Compares pointers: the menu must hold the very action of the command map, not a second
        // one with the same text, or the states set on the map's action would not show in the
        // menu.
        EXPECT_EQ(tools[static_cast<qsizetype>(i) + 1], frame.Commands().Find(expected[i].first)) << i;
        EXPECT_EQ(tools[static_cast<qsizetype>(i) + 1]->text().toStdString(), expected[i].second) << i;
    }

    // The two value tools open their dialogs on the active program.
    frame.UpdateCommandStates();
    test::ScriptedModalDialogs dialogs;
    // The answers are queued before the commands run, because a modal dialog holds up its caller
    // until it is closed. Rejecting both leaves the program as it was.
    dialogs.Expect({[](QDialog& d) { d.reject(); }});
    dialogs.Expect({[](QDialog& d) { d.reject(); }});
    for (const int command : {id::kModifyValues, id::kRotate}) {
        QAction* action = frame.Commands().Find(command);
        ASSERT_TRUE(action->isEnabled()) << command;
        action->trigger();
    }
    // The titles are kept in the order of opening, so this also shows that each command brought up
    // its own dialog.
    EXPECT_EQ(dialogs.Titles(), (std::vector<QString>{QStringLiteral("Modify Values"), QStringLiteral("Rotate")}));
}

TEST_F(FrameEditorCommands, KeysReachTheActiveViewOnlyWhileTheirCommandIsEnabled)
{
    auto app = MakeApp();
    ASSERT_TRUE(app->InitInstance());
    CMainFrame& frame = *app->MainFrame();
    // Qt gives shortcuts to the active window only, so the frame is shown and activated, and the
    // view gets the focus, before the first key is sent.
    frame.show();
    frame.activateWindow();
    TextEditView& view = Open(*app, "O2.NC");
    TextEditDocument& document = view.GetDocument();
    view.setFocus();
    test::ProcessPendingEvents();
    frame.UpdateCommandStates();
    // Sets the starting point: the action is disabled at this moment, and the test makes no
    // further call to UpdateCommandStates. Ctrl+Z below must therefore work although the last
    // explicit update left Undo off.
    ASSERT_FALSE(frame.Commands().Find(id::kUndo)->isEnabled()) << "nothing to undo yet";

    // The typed character makes Undo possible before any update pass ran.
    document.MoveTo({0, 0, -1});
    QTest::keyClick(&view, Qt::Key_Q);
    EXPECT_EQ(document.GetLine(0).text.ToU16String(), u"qN10 G0 X0");
    QTest::keyClick(&view, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(document.GetLine(0).text.ToU16String(), u"N10 G0 X0");

    // Ctrl+C without a selection leaves the clipboard alone.
    QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
    // The marker text would be lost if the command ran and put even an empty selection on the
    // clipboard.
    QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("kept"));

    // Select All, Copy with the second key, Shift+Del cuts, Alt+Backspace undoes.
    QTest::keyClick(&view, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&view, Qt::Key_Insert, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("N10 G0 X0\r\nN20 M30\r\n"));
    QTest::keyClick(&view, Qt::Key_Delete, Qt::ShiftModifier);
    // Cutting everything leaves one empty line, not zero. The undo below brings back three: the
    // two blocks and the empty line after the last break.
    EXPECT_EQ(document.LineCount(), 1u);
    QTest::keyClick(&view, Qt::Key_Backspace, Qt::AltModifier);
    EXPECT_EQ(document.LineCount(), 3u);
    EXPECT_FALSE(frame.IsOverwrite()) << "Ctrl+Insert is Copy, not the Insert key";

    // Ctrl+F2 marks the caret's line, F2 goes to the next mark.
    document.MoveTo({1, 0, -1});
    QTest::keyClick(&view, Qt::Key_F2, Qt::ControlModifier);
    // Masks the bookmark bit, so other flags on the line do not disturb the check.
    EXPECT_EQ(document.GetLine(1).flags & LineBookmark, LineBookmark);
    document.MoveTo({0, 3, -1});
    QTest::keyClick(&view, Qt::Key_F2);
    EXPECT_EQ(document.Caret(), (TextPosition{1, 0, -1}));
}

TEST_F(FrameEditorCommands, TextDraggedIntoAnEditorActivatesItsFrame)
{
    auto app = MakeApp();
    ASSERT_TRUE(app->InitInstance());
    CMainFrame& frame = *app->MainFrame();
    frame.show();
    TextEditView& first = Open(*app, "O3.NC");
    TextEditView& second = Open(*app, "O4.NC");
    // The second view has to be active first, otherwise the check after the drag would hold
    // without any activation.
    ASSERT_EQ(frame.GetActiveEditorDocument(), &second.GetDocument());
    QMimeData data;
    data.setText(QStringLiteral("G1"));
    // Calls the handler directly with plain text. The frame must change within this call, as no
    // events are processed before the next check.
    EXPECT_EQ(first.OnDragEnter(&data, false, {40, 5}), Qt::MoveAction);
    EXPECT_EQ(frame.GetActiveEditorDocument(), &first.GetDocument());
    // Ends the drag begun above while its data, a local of this test, still exists.
    first.OnDragLeave();
}

TEST_F(FrameEditorCommands, FilesDroppedOnAnEditorOpenAsProgramsAndTextDropsIntoIt)
{
    auto app = MakeApp();
    ASSERT_TRUE(app->InitInstance());
    CMainFrame& frame = *app->MainFrame();
    frame.show();
    TextEditView& view = Open(*app, "O5.NC");
    QWidget* area = view.TextArea();

    // The editor refuses the file list, which goes on to the frame.
    const std::filesystem::path other = dir_.Path() / "O6.NC";
    // The dropped file must exist on disk, as the frame is to open it as a second document.
    std::ofstream(other, std::ios::binary) << "G0 X0\r\n";
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(QString::fromStdString(other.string()))});
    QDragEnterEvent enter(QPoint(30, 5), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    // Qt offers the event to the text area and then to its parents until one accepts it. The enter
    // must come before the drop, because Qt delivers the drop to the widget that accepted the
    // enter.
    QCoreApplication::sendEvent(area, &enter);
    EXPECT_TRUE(enter.isAccepted()) << "the frame takes it";
    QDropEvent drop(QPointF(30, 5), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(area, &drop);
    // Waits for the count instead of checking it at once, so the test does not depend on the file
    // being opened within the drop event. The two documents are the first program and the dropped
    // one.
    EXPECT_TRUE(test::ServeUntil([&] { return app->CountOpenDocuments() == 2; }));
    EXPECT_EQ(view.GetDocument().GetLine(0).text.ToU16String(), u"N10 G0 X0");

    // Text from another program lands in the editor, one undo record.
    QMimeData text;
    text.setText(QStringLiteral("(A)\r\n"));
    // Unlike the file list, the text offers both copy and move, and this time the editor itself is
    // to accept it.
    QDragEnterEvent text_enter(QPoint(1, 1), Qt::CopyAction | Qt::MoveAction, &text, Qt::LeftButton,
                               Qt::NoModifier);
    QCoreApplication::sendEvent(area, &text_enter);
    EXPECT_TRUE(text_enter.isAccepted());
    QDropEvent text_drop(QPointF(1, 1), Qt::CopyAction | Qt::MoveAction, &text, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(area, &text_drop);
    EXPECT_TRUE(text_drop.isAccepted());
    EXPECT_EQ(view.GetDocument().GetLine(0).text.ToU16String(), u"(A)");
    // The document had no edits before, so a single record means that one undo takes back the
    // whole drop.
    EXPECT_EQ(view.GetDocument().GetUndoHistory().records.size(), 1u);
}

}  // namespace
}  // namespace ovra
