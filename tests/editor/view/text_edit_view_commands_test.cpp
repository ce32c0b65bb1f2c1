/*
 * Runs the editor view's clipboard, undo, file insertion, context menu and drag-and-drop commands
 * and checks the text, selection and undo history they leave behind. The first tests check plain
 * functions by table; the rest use a fixture holding a shown, focused window, because clipboard,
 * keys and menus go through Qt. A test usually fills the document with SetText, places the caret
 * or a selection, sends a command by id or calls a handler directly, then compares the document
 * flattened by Text. The clipboard is shared by the whole process, so the fixture clears it for
 * each test. No real drag is run: tests set the view's drag flags, call OnDrop, then FinishDrag,
 * in the order a drag source would.
 */
#include "editor/view/editor_clipboard.h"
#include "editor/view/text_edit_commands.h"
#include "editor/view/text_edit_drag.h"
#include "editor/view/text_edit_input.h"
#include "editor/view/text_edit_view.h"
#include "nc/text_edit_document.h"
#include "platform/ui/drawing/canvas_widget.h"
#include "tests/editor/text_position_at.h"
#include "tests/support/temp_dir.h"
#include "tests/support/ui/qt_application.h"
#include "tests/support/ui/scripted_services.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QImage>
#include <QMainWindow>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

namespace ovra {
namespace {

namespace id = editor_command;

// Joins the lines with a single LF between them, so the lines "A", "B" and "" give "A\nB\n". A
// document with one empty line and one with no lines both give an empty string, which is why some
// tests check LineCount as well.
std::u16string Text(const TextEditDocument& document)
{
    std::u16string text;
    for (std::size_t i = 0; i < document.LineCount(); ++i) {
        if (i > 0)
            text += u'\n';
        text += document.GetLine(i).text.ToU16String();
    }
    return text;
}

std::u16string U16(const QString& text) { return text.toStdU16String(); }

// CR LF counts as one break and a CR on its own as another, so CR CR LF gives two. Text ends at
// the first NUL, and half of a surrogate pair becomes U+FFFD while a whole pair passes unchanged.
TEST(EditorClipboardText, LineEndsNulsAndLoneSurrogatesAsTheEditorTakesThem)
{
    // The NUL rows pass an explicit length; built from the bare literal, the string would already
    // end before the NUL and the row would test nothing.
    const struct {
        const char* name;
        std::u16string in;
        std::u16string expected;
    } cases[] = {
        {"CR LF", u"A\r\nB\r\n", u"A\nB\n"},
        {"lone CR", u"A\rB\rC", u"A\nB\nC"},
        {"CR CR LF", u"A\r\r\nB", u"A\n\nB"},
        {"LF stays", u"A\nB", u"A\nB"},
        {"up to the first NUL", std::u16string(u"AB\0CD", 5), u"AB"},
        {"a NUL first", std::u16string(u"\0AB", 3), u""},
        {"pair kept", u"X\U0001F600Y", u"X\U0001F600Y"},
        {"lone high at the end", u"X\xD83D", u"X\uFFFD"},
        {"lone high before a letter", u"\xD83DY", u"\uFFFDY"},
        {"lone low", u"X\xDE00Y", u"X\uFFFDY"},
        {"empty", u"", u""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EditorTextFromExchange(c.in), c.expected) << c.name;
}

// The source deletes its selection only after a move that some other target took. If its own view
// received the drop, the move is already complete and a second deletion would remove other text. A
// drag that nobody took counts as a click, but only while the view still has the focus.
TEST(EditorDragDecisions, WhatTheSourceDoesAfterItsDrag)
{
    const struct {
        DragResult result;
        bool received;
        bool focus;
        DragFollowUp expected;
    } cases[] = {
        {DragResult::kMove, false, true, DragFollowUp::kDeleteSelection},
        {DragResult::kMove, true, true, DragFollowUp::kNothing},      // its own drop did the work
        {DragResult::kCopy, false, true, DragFollowUp::kNothing},
        {DragResult::kNone, false, true, DragFollowUp::kMoveCaretToPress},
        {DragResult::kNone, false, false, DragFollowUp::kNothing},
        {DragResult::kNone, true, true, DragFollowUp::kNothing},      // refused on its own selection
    };
    for (const auto& c : cases)
        EXPECT_EQ(AfterDragSource(c.result, c.received, c.focus), c.expected)
            << static_cast<int>(c.result) << c.received << c.focus;
}

TEST(EditorDragDecisions, TheDropPlaceMovesBackWithTheTextAfterTheSelection)
{
    const struct {
        TextPosition drop, lo, hi, expected;
    } cases[] = {
        {At(0, 5), At(0, 1), At(0, 3), At(0, 3)},   // ABCDEF, BC moved before F
        {At(0, 0), At(0, 1), At(0, 3), At(0, 0)},   // before the selection
        {At(2, 4), At(0, 1), At(2, 2), At(0, 3)},   // on the selection's last line
        {At(5, 4), At(0, 1), At(2, 2), At(3, 4)},   // lines below
        {At(1, 0), At(0, 1), At(2, 2), At(0, 1)},   // inside (refused by the view)
    };
    for (const auto& c : cases) {
        // Line and column are compared one by one, so the position's hint takes no part.
        const TextPosition got = DropPlaceAfterDeletion(c.drop, c.lo, c.hi);
        EXPECT_EQ(got.line, c.expected.line);
        EXPECT_EQ(got.column, c.expected.column);
    }
}

class TextEditViewCommandsTest : public test::UiTest {
protected:
    // The window is shown and activated before the view asks for the focus, and the pending events
    // run so that both have taken effect when the test body starts.
    TextEditViewCommandsTest()
    {
        // From here the window owns the view and deletes it.
        window_.setCentralWidget(view_);
        window_.resize(500, 300);
        window_.show();
        window_.activateWindow();
        view_->setFocus();
        test::ProcessPendingEvents();
        QGuiApplication::clipboard()->clear();
    }

    // Leaves the undo history empty, since neither the deletion nor the insertion with `false` can
    // be undone. Tests rely on this when they expect exact record counts or undo until nothing is
    // left.
    void SetText(std::u16string_view text)
    {
        document_.DeleteContents();
        document_.InsertText(text, false);
        document_.MoveTo(At(0, 0));
        view_->OnUpdate(document_);
    }

    // Sets the two ends separately, so the anchor may lie after the caret, as in a selection
    // dragged backwards. MoveTo, in contrast, puts both in one place and leaves no selection.
    void Select(const TextPosition& anchor, const TextPosition& caret)
    {
        document_.SetAnchor(anchor);
        document_.SetCaret(caret);
    }

    // Also fails the test when the view does not claim the command at all, so a false result from
    // a passing test means known but disabled.
    bool Enabled(int command)
    {
        CommandUiState state;
        EXPECT_TRUE(view_->UpdateCommandUi(command, state)) << command;
        return state.enabled;
    }

    // The middle of the character cell before which `position` lies.
    Point PointAt(const TextPosition& position)
    {
        // Half a line down keeps the point well inside the row, while x stays on the character
        // boundary, so mapping the point back finds the same position.
        const Point at = view_->PointOf(position);
        return {at.x, at.y + view_->LineHeight() / 2};
    }

    static std::unique_ptr<QMimeData> TextData(const QString& text)
    {
        auto data = std::make_unique<QMimeData>();
        data->setText(text);
        return data;
    }

    // Declared before the window because members are destroyed in reverse order: the window
    // deletes the view while the document it refers to still exists.
    TextEditDocument document_;
    QMainWindow window_;
    TextEditView* view_ = new TextEditView(document_);
};

TEST_F(TextEditViewCommandsTest, CopyJoinsLinesWithCrLfAndPasteGivesThemBack)
{
    SetText(u"N10 G0\nN20 X1\nN30 Y2");
    // The selection starts and ends in the middle of a line, so the copied text has two breaks,
    // one between each pair of lines, and none at the end.
    Select(At(0, 4), At(2, 3));
    EXPECT_TRUE(view_->HandleCommand(id::kCopy));
    EXPECT_EQ(U16(QGuiApplication::clipboard()->text()), u"G0\r\nN20 X1\r\nN30");
    EXPECT_EQ(Text(document_), u"N10 G0\nN20 X1\nN30 Y2") << "copy changes nothing";

    // A second view on its own document shows that the text travels through the clipboard alone.
    // The three pasted lines end with "N30", hence the caret at (2,3).
    TextEditDocument other;
    TextEditView second(other);
    other.MoveTo(At(0, 0));
    EXPECT_TRUE(second.HandleCommand(id::kPaste));
    EXPECT_EQ(Text(other), u"G0\nN20 X1\nN30");
    EXPECT_EQ(other.LineCount(), 3u);
    EXPECT_EQ(other.Caret(), At(2, 3));
}

TEST_F(TextEditViewCommandsTest, WithoutASelectionCopyAndCutAreDisabledAndDoNothing)
{
    SetText(u"ABC");
    document_.MoveTo(At(0, 1));
    // A known text on the clipboard reveals a copy that would overwrite it with an empty
    // selection.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    EXPECT_FALSE(Enabled(id::kCopy));
    EXPECT_FALSE(Enabled(id::kCut));
    // The return value says whether the command belongs to the view, not whether it did anything.
    EXPECT_TRUE(view_->HandleCommand(id::kCopy)) << "the view's command, dropped";
    EXPECT_TRUE(view_->HandleCommand(id::kCut));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
    EXPECT_EQ(Text(document_), u"ABC");
    EXPECT_FALSE(view_->HandleCommand(32990)) << "a frame command (the Edit toolbar): the frame decides";
}

TEST_F(TextEditViewCommandsTest, CutRemovesTheSelectionAndUndoSelectsItAgain)
{
    SetText(u"ABCDEF");
    // Anchor after caret: the cut has to order the two ends itself before it removes BCD.
    Select(At(0, 4), At(0, 1));
    view_->HandleCommand(id::kCut);
    EXPECT_EQ(U16(QGuiApplication::clipboard()->text()), u"BCD");
    EXPECT_EQ(Text(document_), u"AEF");
    view_->HandleCommand(id::kUndo);
    EXPECT_EQ(Text(document_), u"ABCDEF");
    EXPECT_TRUE(document_.HasSelection());
    // Ordered with min and max because the test leaves open which end holds the caret after the
    // undo.
    EXPECT_EQ(std::min(document_.Anchor(), document_.Caret()), At(0, 1));
    EXPECT_EQ(std::max(document_.Anchor(), document_.Caret()), At(0, 4));
}

TEST_F(TextEditViewCommandsTest, PasteTakesTextAsTheEditorReadsIt)
{
    // The literal with the lone surrogate is split before B, since B is a hexadecimal digit and
    // would otherwise become part of the escape. The explicit lengths carry the NUL and the
    // surrogate into the QString.
    const struct {
        const char* name;
        QString clipboard;
        std::u16string expected;
    } cases[] = {
        {"lone CR from another program", QStringLiteral("G0\rG1\rG2"), u"G0\nG1\nG2"},
        {"up to the NUL", QString::fromUtf16(u"AB\0CD", 5), u"AB"},
        {"lone surrogate", QString::fromUtf16(u"A\xD800" u"B", 3), u"A\uFFFDB"},
    };
    for (const auto& c : cases) {
        SetText(u"");
        QGuiApplication::clipboard()->setText(c.clipboard);
        EXPECT_TRUE(Enabled(id::kPaste)) << c.name;
        view_->HandleCommand(id::kPaste);
        EXPECT_EQ(Text(document_), c.expected) << c.name;
    }
}

TEST_F(TextEditViewCommandsTest, PasteWithoutTextIsDisabledAndAnEmptyTextOnlyRemovesTheSelection)
{
    SetText(u"ABCD");
    Select(At(0, 1), At(0, 3));
    QGuiApplication::clipboard()->clear();
    EXPECT_FALSE(Enabled(id::kPaste)) << "empty clipboard";
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    // An image leaves the clipboard filled but without text, so the check has to look at the
    // format and not just at whether anything is there.
    QGuiApplication::clipboard()->setImage(image);
    EXPECT_FALSE(Enabled(id::kPaste)) << "an image is no text";
    view_->HandleCommand(id::kPaste);
    EXPECT_EQ(Text(document_), u"ABCD");

    // The handler is called directly, so the result does not depend on whether paste counts as
    // enabled for an empty text. Replacing BC with nothing leaves AD.
    QGuiApplication::clipboard()->setText(QString());
    view_->OnEditPaste();
    EXPECT_EQ(Text(document_), u"AD");
}

TEST_F(TextEditViewCommandsTest, ALargePasteIsOneInsertionAndOneUndo)
{
    SetText(u"N1");
    document_.MoveTo(At(0, 2));
    QString big;
    // Each round adds a break before its line, so pasting after "N1" gives 1 + 100000 lines. Both
    // %1 marks take the same number: round 5 adds "N5 G1 X5.5 Y-2.25".
    for (int i = 0; i < 100000; ++i)
        big += QStringLiteral("\r\nN%1 G1 X%1.5 Y-2.25").arg(i);
    QGuiApplication::clipboard()->setText(big);
    const std::size_t records = document_.GetUndoHistory().records.size();
    view_->HandleCommand(id::kPaste);
    EXPECT_EQ(document_.LineCount(), 100001u);
    EXPECT_EQ(document_.GetUndoHistory().records.size(), records + 1);
    view_->HandleCommand(id::kUndo);
    EXPECT_EQ(Text(document_), u"N1");
}

TEST_F(TextEditViewCommandsTest, UndoAndRedoFollowTheHistory)
{
    SetText(u"");
    EXPECT_FALSE(Enabled(id::kUndo)) << "new document";
    EXPECT_FALSE(Enabled(id::kRedo));
    // A real key event, so the undo record comes from the view's own typing path. Without Shift
    // the key gives a lowercase x.
    QTest::keyClick(view_, Qt::Key_X);
    EXPECT_TRUE(Enabled(id::kUndo));
    EXPECT_FALSE(Enabled(id::kRedo));
    view_->HandleCommand(id::kUndo);
    EXPECT_EQ(Text(document_), u"");
    EXPECT_FALSE(Enabled(id::kUndo));
    EXPECT_TRUE(Enabled(id::kRedo));
    view_->HandleCommand(id::kRedo);
    EXPECT_EQ(Text(document_), u"x");
    view_->HandleCommand(id::kRedo);   // disabled: dropped
    EXPECT_EQ(Text(document_), u"x");
}

// The text ends with a break, so its 60 filled lines are followed by an empty one and the end of
// the document is (60,0).
TEST_F(TextEditViewCommandsTest, SelectAllThenDeleteLeavesOneEmptyLineAndUndoBringsItBackSelected)
{
    std::u16string text;
    for (int i = 0; i < 60; ++i)
        text += u"N" + std::u16string(1, static_cast<char16_t>(u'0' + i % 10)) + u" G1\n";
    SetText(text);
    // The view is scrolled away from the start, where select all puts the caret; scrolling to the
    // caret would bring the top line back to 0.
    view_->SetTopLine(20);
    document_.MoveTo(At(25, 1));
    view_->HandleCommand(id::kSelectAll);
    EXPECT_EQ(view_->TopLine(), 20) << "select all does not scroll";
    EXPECT_EQ(document_.Caret(), At(0, 0));
    EXPECT_EQ(document_.Anchor(), At(60, 0));

    QTest::keyClick(view_, Qt::Key_Delete);
    EXPECT_EQ(document_.LineCount(), 1u);
    EXPECT_EQ(Text(document_), u"");
    view_->HandleCommand(id::kUndo);
    EXPECT_EQ(Text(document_), text);
    EXPECT_EQ(std::min(document_.Anchor(), document_.Caret()), At(0, 0));
    EXPECT_EQ(std::max(document_.Anchor(), document_.Caret()), At(60, 0));
}

TEST_F(TextEditViewCommandsTest, InsertFileTakesUtf8AndWindows1252AsOneUndoStepEach)
{
    test::TempDir dir;
    // The literal is split after \xA9 because the b of "but" would be read as another hexadecimal
    // digit.
    const auto utf8 = dir.WriteFile("utf8.nc", "(D\xC3\xA9" "but)\r\nG0\r\n");
    // Not valid UTF-8: the byte E9 would need continuation bytes and a plain t follows. That makes
    // the reader fall back to Windows-1252, where E9 is é.
    const auto ansi = dir.WriteFile("ansi.nc", "(\xE9t\xE9)\r\n");
    SetText(u"N1");
    document_.MoveTo(At(0, 2));
    test::ScriptedFileDialogs dialogs;
    // Both answers are queued up front and used in order, one for each insert command.
    dialogs.Answer(QString::fromStdString(utf8.string()));
    dialogs.Answer(QString::fromStdString(ansi.string()));
    view_->HandleCommand(id::kInsertFile);
    ASSERT_EQ(dialogs.Requests().size(), 1u);
    EXPECT_EQ(dialogs.Requests()[0].title, QStringLiteral("Insert File"));
    EXPECT_EQ(dialogs.Requests()[0].filter, QStringLiteral("All Files (*.*)|*.*|"));
    EXPECT_EQ(dialogs.Requests()[0].mode, FileDialogMode::Open);
    EXPECT_EQ(Text(document_), u"N1(D\u00E9but)\nG0\n");
    // The first insertion leaves the caret behind its text, so the second file follows it. The
    // undos then take the files away in reverse order.
    view_->HandleCommand(id::kInsertFile);
    EXPECT_EQ(Text(document_), u"N1(D\u00E9but)\nG0\n(\u00E9t\u00E9)\n");
    view_->HandleCommand(id::kUndo);
    EXPECT_EQ(Text(document_), u"N1(D\u00E9but)\nG0\n");
    view_->HandleCommand(id::kUndo);
    EXPECT_EQ(Text(document_), u"N1");
}

TEST_F(TextEditViewCommandsTest, InsertFileThatCannotBeReadShowsItsErrorAndChangesNothing)
{
    test::TempDir dir;
    const std::filesystem::path fifo = dir.Path() / "pipe";
    // Opening a FIFO for reading normally waits for a writer, and none ever comes here, so the
    // command has to turn it down without blocking. Owner access is granted so that permissions
    // are not what makes it fail.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    SetText(u"N1");
    const struct {
        const char* name;
        std::filesystem::path path;
    } cases[] = {{"a folder", dir.Path()}, {"a FIFO", fifo}, {"gone", dir.Path() / "missing.nc"}};
    for (const auto& c : cases) {
        // Created anew for each case, so the count of message boxes starts at zero every time.
        test::ScriptedFileDialogs dialogs;
        test::ScriptedMessageBoxes boxes;
        dialogs.Answer(QString::fromStdString(c.path.string()));
        const auto start = std::chrono::steady_clock::now();
        view_->HandleCommand(id::kInsertFile);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << c.name;
        EXPECT_EQ(boxes.Shown().size(), 1u) << c.name;
        EXPECT_EQ(Text(document_), u"N1") << c.name;
        EXPECT_FALSE(document_.CanUndo()) << c.name;
        // The override cursor belongs to the whole application, so one left behind on the error
        // path would outlast this command.
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "wait cursor ended";
    }
    test::ScriptedFileDialogs dialogs;
    dialogs.Cancel();
    view_->HandleCommand(id::kInsertFile);
    EXPECT_EQ(Text(document_), u"N1");
}

TEST_F(TextEditViewCommandsTest, CompressAndExpandAreOneUndoStepEach)
{
    // The second line has no blanks to begin with, so expanding it to "N20 G0 X0" shows that
    // blanks are put between words and not merely restored.
    SetText(u"N10 G1 X1.5 Y2\nN20G0X0");
    view_->HandleCommand(id::kCompress);
    const std::u16string compressed = Text(document_);
    EXPECT_EQ(compressed.find(u' '), std::u16string::npos);
    view_->HandleCommand(id::kExpand);
    EXPECT_NE(Text(document_).find(u"N20 G0 X0"), std::u16string::npos);
    // Each undo must reverse the change to both lines at once; one record per line would leave a
    // mixture here.
    view_->HandleCommand(id::kUndo);
    EXPECT_EQ(Text(document_), compressed);
    view_->HandleCommand(id::kUndo);
    EXPECT_EQ(Text(document_), u"N10 G1 X1.5 Y2\nN20G0X0");
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// The context menu that is open (a closed one may wait for its deletion).
QMenu* ShownContextMenu(QWidget& view)
{
    for (QMenu* menu : view.findChildren<QMenu*>(QStringLiteral("EditorContextMenu"))) {
        if (menu->isVisible())
            return menu;
    }
    return nullptr;
}

std::vector<std::pair<QString, bool>> Items(const QMenu& menu)
{
    std::vector<std::pair<QString, bool>> items;
    // Separators are listed as "-" so that the grouping is compared too. They count as enabled,
    // which is why the expected list pairs them with true.
    for (const QAction* action : menu.actions())
        items.emplace_back(action->isSeparator() ? QStringLiteral("-") : action->text(), action->isEnabled());
    return items;
}

TEST_F(TextEditViewCommandsTest, TheContextMenuGraysWhatCannotBeDone)
{
    SetText(u"ABC");
    document_.MoveTo(At(0, 1));
    QGuiApplication::clipboard()->clear();
    // The call returns while the menu is still open, so the test can inspect it and close it
    // itself.
    QMenu* menu = view_->OnContextMenu(view_->mapToGlobal(QPoint(60, 10)));
    ASSERT_NE(menu, nullptr);
    const std::vector<std::pair<QString, bool>> expected = {
        {"C&ut\tCtrl+X", false}, {"&Copy\tCtrl+C", false}, {"&Paste\tCtrl+V", false}, {"-", true},
        {"Select &All\tCtrl+A", true}, {"-", true}, {"&Delete\tDel", false}};
    EXPECT_EQ(Items(*menu), expected);
    EXPECT_EQ(menu->pos(), view_->mapToGlobal(QPoint(60, 10)));
    menu->close();
    test::ProcessPendingEvents();

    // With a selection and clipboard text everything is there; Delete removes it.
    Select(At(0, 0), At(0, 2));
    QGuiApplication::clipboard()->setText(QStringLiteral("X"));
    menu = view_->OnContextMenu(view_->mapToGlobal(QPoint(60, 10)));
    for (const auto& [text, enabled] : Items(*menu))
        EXPECT_TRUE(enabled) << text.toStdString();
    // Relies on Delete being the last entry. It removes AB and leaves C.
    menu->actions().back()->trigger();
    EXPECT_EQ(Text(document_), u"C");
    menu->close();
}

TEST_F(TextEditViewCommandsTest, TheKeyboardContextMenuOpensBelowTheCaretLine)
{
    std::u16string text;
    for (int i = 0; i < 40; ++i)
        text += u"N100 G1 X12.5\n";
    SetText(text);
    view_->SetTopLine(25);
    document_.SetAnchor(At(30, 0));
    document_.SetCaret(At(30, 5));
    // The positions in the event are placeholders for a request from the keyboard; the menu's
    // place has to come from the caret instead.
    QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(0, 0), QPoint(-1, -1));
    QApplication::sendEvent(view_, &event);
    QMenu* menu = ShownContextMenu(*view_);
    ASSERT_NE(menu, nullptr);
    const Point caret = view_->PointOf(document_.Caret());
    ASSERT_GE(caret.y, 0) << "caret scrolled into view";
    // PointOf works in the text area's coordinates, so that widget does the mapping. One line
    // height below the caret's top keeps the caret line uncovered.
    EXPECT_EQ(menu->pos(), view_->TextArea()->mapToGlobal(QPoint(caret.x, caret.y + view_->LineHeight())));

    // Saves a picture only when the variable names a folder; the checks do not depend on it. The
    // menu is a window of its own and missing from the grab, so it is painted in afterwards.
    if (const char* out = std::getenv("OVRA_SAVE_GRABS")) {
        // The editor as the user sees it, the menu drawn where it opened.
        QImage shot = window_.grab().toImage();
        QPainter painter(&shot);
        painter.drawPixmap(window_.mapFromGlobal(menu->pos()), menu->grab());
        painter.end();
        shot.save(QString::fromUtf8(out) + QStringLiteral("/editor_with_menu.png"));
    }
    // Kept by value, because the closed menu may be gone by the time of the comparison.
    const QPoint below_caret = menu->pos();
    menu->close();
    test::ProcessPendingEvents();

    QTest::keyClick(view_, Qt::Key_F10, Qt::ShiftModifier);
    menu = ShownContextMenu(*view_);
    ASSERT_NE(menu, nullptr) << "Shift+F10";
    EXPECT_EQ(menu->pos(), below_caret);
    menu->close();
}

// --- drag and drop ---

TEST_F(TextEditViewCommandsTest, PressAndReleaseInsideTheSelectionPutTheCaretThere)
{
    SetText(u"ABCDEF");
    Select(At(0, 1), At(0, 5));
    const Point at = PointAt(At(0, 3));
    // Press and release use the same point, so no drag starts. Until the release the view cannot
    // tell a click from a drag, and clearing the selection early would leave nothing to drag.
    QTest::mousePress(view_->TextArea(), Qt::LeftButton, Qt::NoModifier, QPoint(at.x, at.y));
    EXPECT_TRUE(document_.HasSelection()) << "the press waits for a drag";
    QTest::mouseRelease(view_->TextArea(), Qt::LeftButton, Qt::NoModifier, QPoint(at.x, at.y));
    EXPECT_FALSE(document_.HasSelection());
    EXPECT_EQ(document_.Caret(), At(0, 3));
    EXPECT_FALSE(view_->SelectTimerActive());
}

TEST_F(TextEditViewCommandsTest, DroppingTheOwnSelectionMovesOrCopiesIt)
{
    // A move adds two records, the insertion and the deletion; a copy adds one and a refused drop
    // none. Moving BC to column 5 leaves ADEF with the drop place at 5 - 3 + 1 = 3, giving ADEBCF.
    // The end of the selection counts as part of it, even for a copy.
    const struct {
        const char* name;
        TextPosition drop;
        bool move;
        std::u16string expected;
        std::size_t records;   // undo records the drop adds
    } cases[] = {
        {"move BC between E and F", At(0, 5), true, u"ADEBCF", 2},
        {"copy BC between E and F", At(0, 5), false, u"ABCDEBCF", 1},
        {"move BC to the start", At(0, 0), true, u"BCADEF", 2},
        {"onto the selection", At(0, 2), true, u"ABCDEF", 0},
        {"onto its end", At(0, 3), false, u"ABCDEF", 0},
    };
    for (const auto& c : cases) {
        SetText(u"ABCDEF");
        Select(At(0, 1), At(0, 3));
        const std::size_t records = document_.GetUndoHistory().records.size();
        // Puts the view in the state of a running drag that it started itself. OnDrop must then
        // set m_DropReceived even when it refuses the place.
        view_->m_DragSource = true;
        view_->m_DropReceived = false;
        const bool dropped = view_->OnDrop(TextData(QStringLiteral("BC")).get(), c.move, PointAt(c.drop), true);
        view_->m_DragSource = false;
        EXPECT_EQ(dropped, c.records != 0) << c.name;
        EXPECT_TRUE(view_->m_DropReceived) << c.name;
        EXPECT_EQ(Text(document_), c.expected) << c.name;
        EXPECT_EQ(document_.GetUndoHistory().records.size(), records + c.records) << c.name;
        // Reports the result as the drag would. With m_DropReceived set, even kMove must not
        // delete anything more.
        view_->FinishDrag(c.move ? DragResult::kMove : DragResult::kCopy);
        EXPECT_EQ(Text(document_), c.expected) << c.name << ": the source leaves its own drop alone";
        // Undoing everything also proves that the records reverse cleanly, and works because
        // SetText left none of its own.
        while (document_.CanUndo())
            document_.Undo();
        EXPECT_EQ(Text(document_), u"ABCDEF") << c.name;
    }
}

TEST_F(TextEditViewCommandsTest, AMoveIntoAnotherEditorRecordsOneStepInEach)
{
    SetText(u"N10 G1 X5\nN20 G0");
    Select(At(0, 4), At(0, 6));
    TextEditDocument target;
    TextEditView other(target);
    other.resize(400, 200);
    other.show();
    target.InsertText(u"N30 M30", false);
    other.OnUpdate(target);

    std::u16string dragged;
    document_.GetSelectedText(dragged, kClipboardLineSeparator);
    auto data = MakeTextMimeData(dragged);
    view_->m_DragSource = true;
    view_->m_DropReceived = false;
    EXPECT_EQ(other.OnDragEnter(data.get(), false, PointAt(At(0, 4))), Qt::MoveAction);
    EXPECT_TRUE(other.OnDrop(data.get(), true, other.PointOf(At(0, 4)), false));
    view_->m_DragSource = false;
    // The other view took the drop, so this view's m_DropReceived is still false and the source
    // now deletes its G1. The blanks on both sides stay, hence the two in "N10  X5".
    view_->FinishDrag(DragResult::kMove);

    EXPECT_EQ(Text(document_), u"N10  X5\nN20 G0");
    EXPECT_EQ(Text(target), u"N30 G1M30");
    EXPECT_EQ(document_.GetUndoHistory().records.size(), 1u);
    EXPECT_EQ(target.GetUndoHistory().records.size(), 1u);
    document_.Undo();
    EXPECT_EQ(Text(document_), u"N10 G1 X5\nN20 G0");
}

TEST_F(TextEditViewCommandsTest, OnlyTextIsTakenAndCrLfArrivesAsSingleBreaks)
{
    SetText(u"AB");
    // Qt can hand out a list of URLs as text, so merely asking for text would insert the file's
    // address into the program.
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/O1234.NC"))});
    EXPECT_EQ(view_->OnDragEnter(&files, false, PointAt(At(0, 1))), Qt::IgnoreAction);
    EXPECT_FALSE(view_->OnDrop(&files, false, PointAt(At(0, 1)), false));
    EXPECT_EQ(Text(document_), u"AB");

    auto text = TextData(QStringLiteral("G0\r\nG1\r\n"));
    EXPECT_EQ(view_->OnDragEnter(text.get(), true, PointAt(At(0, 1))), Qt::CopyAction) << "Ctrl held";
    EXPECT_TRUE(view_->m_DragOver);
    EXPECT_FALSE(view_->CaretRectShown().IsEmpty()) << "the gray caret shows the drop place";
    // The dropped text ends with a break, so B moves to a line of its own. The drop also ends the
    // drag-over state, with no leave call needed.
    EXPECT_TRUE(view_->OnDrop(text.get(), false, PointAt(At(0, 1)), false));
    EXPECT_FALSE(view_->m_DragOver);
    EXPECT_EQ(Text(document_), u"AG0\nG1\nB");
    EXPECT_EQ(document_.GetUndoHistory().records.size(), 1u);
}

TEST_F(TextEditViewCommandsTest, DraggingOverTheTopRowScrollsUpOneLineAtATime)
{
    std::u16string text;
    for (int i = 0; i < 100; ++i)
        text += u"N10 G1 X1\n";
    SetText(text);
    view_->SetTopLine(10);
    auto data = TextData(QStringLiteral("X"));
    // Entering on the fourth row, away from the edge, must not scroll.
    view_->OnDragEnter(data.get(), false, {60, view_->LineHeight() * 3});
    EXPECT_EQ(view_->TopLine(), 10);
    for (int expected : {9, 8, 7}) {
        // Each call in the top row scrolls by one line. The drop place is worked out after the
        // scroll, so it lies on the new top line.
        view_->OnDragOver(data.get(), false, {60, 1});
        EXPECT_EQ(view_->TopLine(), expected);
        EXPECT_EQ(view_->m_DropPosition.line, static_cast<std::size_t>(expected));
    }
    // This y is the first pixel of the second row, just outside the zone that scrolls.
    view_->OnDragOver(data.get(), false, {60, view_->LineHeight()});
    EXPECT_EQ(view_->TopLine(), 7) << "a whole line below the edge stays";
    view_->OnDragLeave();
    EXPECT_FALSE(view_->m_DragOver);
    EXPECT_EQ(Text(document_), text);
}

}  // namespace
}  // namespace ovra
