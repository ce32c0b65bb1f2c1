/*
 * Sends key, mouse and input-method events to a shown editor view, or calls its handlers directly,
 * and compares the document's text, anchor and caret and the view's scroll state with the expected
 * ones. The fixture makes the view the central widget of a main window, so that focus and window
 * shortcuts take part, and installs a host that keeps the caret positions reported. Tests load a
 * text first, then place anchor and caret in the document, then send input. Recorded positions and
 * rectangles are cleared just before the step under test, because the preparation can add to them.
 */
#include "editor/host/editor_host.h"
#include "editor/view/text_edit_input.h"
#include "editor/view/text_edit_view.h"
#include "nc/text_edit_document.h"
#include "platform/ui/drawing/canvas_widget.h"
#include "tests/editor/text_position_at.h"
#include "tests/support/ui/qt_application.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QMainWindow>
#include <QPaintEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace ovra {
namespace {

// Lines are joined with '\n', so a document without lines and one with a single empty line both
// give "". Code units from 0x80 up become '?', one for each unit, so a surrogate pair gives two.
std::string Narrow(const TextEditDocument& document)
{
    std::string text;
    for (std::size_t i = 0; i < document.LineCount(); ++i) {
        if (i > 0)
            text += '\n';
        for (char16_t c : document.GetLine(i).text.ToU16String())
            text += c < 0x80 ? static_cast<char>(c) : '?';
    }
    return text;
}

// Records what the view reports to the main frame's status bar.
class CaretHost final : public EditorHost {
public:
    void ScrollAllEditorViews(int) override {}
    void BroadcastVScroll(TextEditView*, int) override {}
    // Line and column arrive counted from 0 and are kept as the user reads them, from 1: (1, 3)
    // becomes "Ln 2, Col 4".
    void ShowCaretPosition(std::size_t line, std::size_t column) override
    {
        shown.push_back("Ln " + std::to_string(line + 1) + ", Col " + std::to_string(column + 1));
    }
    TextEditDocument* GetActiveEditorDocument() override { return nullptr; }
    void EndCompare() override {}
    TextEditDocument* OpenEditorDocument(const std::filesystem::path&, int) override { return nullptr; }
    std::vector<std::string> shown;
};

// Collects the rectangles the text area repaints.
class PaintRecorder final : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // The rectangle is the bounding box of the region to paint: two separate strips in one
        // event count as one rectangle that spans both. The height limits in the tests depend on
        // that.
        if (event->type() == QEvent::Paint)
            rects.push_back(static_cast<QPaintEvent*>(event)->rect());
        // False lets the event go on to the widget, which then paints as usual; true would swallow
        // it.
        return false;
    }
    std::vector<QRect> rects;
};

class TextEditViewInputTest : public test::UiTest {
protected:
    TextEditViewInputTest()
    {
        // The window takes ownership of the view here and deletes it in its own destructor, so the
        // fixture has no delete for view_.
        window_.setCentralWidget(view_);
        window_.resize(500, 300);
        window_.show();
        window_.activateWindow();
        view_->setFocus();
        // Showing and activating the window take effect through events, so these are handled
        // before a test sends its first key.
        test::ProcessPendingEvents();
    }

    void SetText(std::u16string_view text)
    {
        document_.DeleteContents();
        document_.InsertText(text, false);
        document_.MoveTo(At(0, 0));
        // The view is told explicitly, so that what a test measures next belongs to the new text
        // and not to the one before.
        view_->OnUpdate(document_);
    }

    // Keys go to the view itself, which holds the focus; the mouse events below go to its
    // TextArea() instead.
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(view_, key, modifiers);
    }

    // Gives a point on the left edge of the position's column, half a line down, so that a click
    // there falls well inside the row and not on the border between two rows.
    QPoint PointAt(const TextPosition& position)
    {
        const Point at = view_->PointOf(position);
        return {at.x, at.y + view_->LineHeight() / 2};
    }

    // The order of the members matters. The scoped host takes the address of host_, and the view
    // works on document_, so both are declared before their users. Destruction runs backwards: the
    // window deletes the view while document and host still exist.
    CaretHost host_;
    ScopedEditorHost scoped_host_{&host_};
    TextEditDocument document_;
    QMainWindow window_;
    TextEditView* view_ = new TextEditView(document_);
};

// Two block cases show rules that are easy to miss. Tab with a selection from (1, 1) to (3, 0)
// also indents L4, although no character of it is selected, and the caret ends at (3, 3), the end
// of "\tL4". Shift+Tab changes no line at all when one of the selected lines has no leading tab,
// yet the caret still moves to the end of the last one.
TEST_F(TextEditViewInputTest, KeysEditTheDocument)
{
    struct Case {
        const char* name;
        const char16_t* text;
        TextPosition anchor;
        TextPosition caret;
        bool overwrite;
        // Sent in this order to the same document, so a later key starts from the caret the
        // earlier one left.
        std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>> keys;
        const char* expected;
        TextPosition caretAfter;
    } cases[] = {
        {"overwrite at column 0", u"ABC", At(0, 0), At(0, 0), true, {{Qt::Key_X, Qt::NoModifier}}, "xBC", At(0, 1)},
        {"overwrite at the end", u"ABC", At(0, 3), At(0, 3), true, {{Qt::Key_X, Qt::NoModifier}}, "ABCx",
         At(0, 4)},
        {"Enter in overwrite mode", u"ABC", At(0, 1), At(0, 1), true, {{Qt::Key_Return, Qt::NoModifier}}, "A\nC",
         At(1, 0)},
        {"Tab within a line", u"ABCD", At(0, 1), At(0, 3), false, {{Qt::Key_Tab, Qt::NoModifier}}, "A\tD", At(0, 2)},
        {"Tab over lines 2 to 4 ending at column 0", u"L1\nL2\nL3\nL4\nL5", At(1, 1), At(3, 0), false,
         {{Qt::Key_Tab, Qt::NoModifier}}, "L1\n\tL2\n\tL3\n\tL4\nL5", At(3, 3)},
        {"Shift+Tab with one line lacking a tab", u"\tA\nB\n\tC", At(0, 0), At(2, 1), false,
         {{Qt::Key_Backtab, Qt::ShiftModifier}}, "\tA\nB\n\tC", At(2, 2)},
        {"Shift+Tab after a tab", u"A\tB", At(0, 2), At(0, 2), false, {{Qt::Key_Backtab, Qt::ShiftModifier}}, "AB",
         At(0, 1)},
        {"Shift+Tab after a letter", u"A\tB", At(0, 3), At(0, 3), false, {{Qt::Key_Backtab, Qt::ShiftModifier}},
         "A\tB", At(0, 3)},
        {"Backspace at column 0 of line 3", u"L1\nL2\nL3", At(2, 0), At(2, 0), false,
         {{Qt::Key_Backspace, Qt::NoModifier}}, "L1\nL2L3", At(1, 2)},
        {"Delete at the end of line 2", u"L1\nL2\nL3", At(1, 2), At(1, 2), false, {{Qt::Key_Delete, Qt::NoModifier}},
         "L1\nL2L3", At(1, 2)},
        {"Shift+Backspace is Backspace", u"AB", At(0, 2), At(0, 2), false,
         {{Qt::Key_Backspace, Qt::ShiftModifier}}, "A", At(0, 1)},
        {"control characters are ignored", u"AB", At(0, 1), At(0, 1), false, {{Qt::Key_A, Qt::ControlModifier}},
         "AB", At(0, 1)},
        {"Alt+Left moves like Left", u"AB", At(0, 2), At(0, 2), false, {{Qt::Key_Left, Qt::AltModifier}}, "AB",
         At(0, 1)},
        {"Escape collapses at the caret", u"ABC", At(0, 0), At(0, 2), false, {{Qt::Key_Escape, Qt::NoModifier}},
         "ABC", At(0, 2)},
        {"End, Home, Ctrl+End, Ctrl+Home", u"AB\nCDE", At(0, 1), At(0, 1), false,
         {{Qt::Key_End, Qt::NoModifier}, {Qt::Key_Home, Qt::NoModifier}, {Qt::Key_End, Qt::ControlModifier},
          {Qt::Key_Home, Qt::ControlModifier}, {Qt::Key_End, Qt::ControlModifier}},
         "AB\nCDE", At(1, 3)},
    };
    // The cases share one view and document, so text, anchor, caret and mode are set anew for
    // each; otherwise the overwrite mode of the first three would carry over to the Tab cases.
    for (const Case& c : cases) {
        SetText(c.text);
        document_.SetAnchor(c.anchor);
        document_.SetCaret(c.caret);
        view_->SetOverwrite(c.overwrite);
        for (const auto& [key, modifiers] : c.keys)
            Key(key, modifiers);
        EXPECT_EQ(Narrow(document_), c.expected) << c.name;
        EXPECT_EQ(document_.Caret(), c.caretAfter) << c.name;
    }
}

// Qt first offers a key to the focused widget as a shortcut override. If the widget accepts it,
// the key arrives as an ordinary key press and the window's action stays silent; otherwise the
// action fires. The counters show which of the two happened.
TEST_F(TextEditViewInputTest, TheViewsKeysComeBeforeTheFramesShortcutsAndTheOthersReachTheFrame)
{
    struct Shortcut {
        QKeySequence keys;
        int triggered = 0;
    };
    std::vector<Shortcut> shortcuts = {{QKeySequence(Qt::SHIFT | Qt::Key_Delete)},
                                       {QKeySequence(Qt::ALT | Qt::Key_Backspace)},
                                       {QKeySequence(Qt::Key_Left)},
                                       {QKeySequence(Qt::Key_Delete)}};
    std::vector<QAction*> actions;
    for (Shortcut& shortcut : shortcuts) {
        auto* action = new QAction(&window_);
        action->setShortcut(shortcut.keys);
        window_.addAction(action);
        // The lambda holds a reference to the vector's element, so the vector must not grow or be
        // copied away once the actions are connected.
        QObject::connect(action, &QAction::triggered, [&shortcut] { ++shortcut.triggered; });
    }
    SetText(u"ABC");
    document_.MoveTo(At(0, 2));
    QTest::keyClick(view_, Qt::Key_Delete, Qt::ShiftModifier);
    QTest::keyClick(view_, Qt::Key_Backspace, Qt::AltModifier);
    QTest::keyClick(view_, Qt::Key_Left);
    QTest::keyClick(view_, Qt::Key_Delete);
    EXPECT_EQ(shortcuts[0].triggered, 1) << "Shift+Del is the frame's Cut";
    EXPECT_EQ(shortcuts[1].triggered, 1) << "Alt+Backspace is the frame's Undo";
    EXPECT_EQ(shortcuts[2].triggered, 0) << "Left is the view's";
    EXPECT_EQ(shortcuts[3].triggered, 0) << "Del is the view's";
    // Cut and Undo ended in the counters and left "ABC" alone. Left then moved the caret from 2 to
    // 1, and Delete removed the B.
    EXPECT_EQ(Narrow(document_), "AC");
}

TEST_F(TextEditViewInputTest, CtrlUpAndDownScrollWithoutMovingTheCaret)
{
    std::u16string text;
    for (int i = 0; i < 100; ++i)
        text += u"N10 G1 X1\n";
    SetText(text);
    document_.MoveTo(At(5, 2));
    host_.shown.clear();
    Key(Qt::Key_Down, Qt::ControlModifier);
    Key(Qt::Key_Down, Qt::ControlModifier);
    Key(Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(view_->TopLine(), 1);
    EXPECT_EQ(document_.Caret(), At(5, 2));
    EXPECT_TRUE(host_.shown.empty());

    // Page Down moves by the lines in view and scrolls the caret into it.
    const int page = view_->VisibleLineCount();
    Key(Qt::Key_PageDown);
    EXPECT_EQ(document_.Caret().line, 5u + static_cast<std::size_t>(page));
    // The caret's line is unsigned and the top line signed; the cast keeps the comparison from
    // mixing the two.
    EXPECT_GE(static_cast<std::int64_t>(document_.Caret().line), view_->TopLine());
    EXPECT_LT(static_cast<std::int64_t>(document_.Caret().line), view_->TopLine() + page);
}

TEST_F(TextEditViewInputTest, EveryCaretMoveIsShownOnTheStatusBar)
{
    SetText(u"G01X12.5\nM30");
    host_.shown.clear();
    Key(Qt::Key_End);
    Key(Qt::Key_Down);
    QTest::keyClicks(view_, "Z");
    // "G01X12.5" has 8 characters, so End shows column 9. Down lands on the shorter "M30", where
    // the caret is held to its end, column 4, and the typed Z moves it to 5. The whole list is
    // compared, so a doubled report would fail too.
    EXPECT_EQ(host_.shown, (std::vector<std::string>{"Ln 1, Col 9", "Ln 2, Col 4", "Ln 2, Col 5"}));
}

TEST_F(TextEditViewInputTest, CaretFollowsFocusAndMode)
{
    SetText(u"ABC");
    ASSERT_TRUE(view_->hasFocus());
    // In insert mode the caret is a bar 2 px wide and one pixel lower than the line. In overwrite
    // mode its width comes from the character under it, which depends on the font, hence the
    // looser check below.
    const Rect insert = view_->CaretRectShown();
    EXPECT_EQ(insert.Width(), 2);
    EXPECT_EQ(insert.Height(), view_->LineHeight() - 1);
    view_->SetOverwrite(true);
    EXPECT_GT(view_->CaretRectShown().Width(), 2) << "as wide as the A under it";
    view_->SetOverwrite(false);
    view_->clearFocus();
    test::ProcessPendingEvents();
    EXPECT_FALSE(view_->m_HasFocus);
    // A width of 0 stands for no caret shown, which is the state without focus.
    EXPECT_EQ(view_->CaretRectShown().Width(), 0);
}

// The last line has no break after it, so the margin click selects from (2, 0) to its end at (2,
// 6). Dragging upwards then swaps the anchor to that end; with the anchor left at (2, 0) the
// clicked line would drop out of the selection.
TEST_F(TextEditViewInputTest, MarginClickOnTheLastLineSelectsToTheEndAndStaysWhileDraggingUp)
{
    SetText(u"N1 G0\nN2 G1\nN3 M30");
    QWidget* area = view_->TextArea();
    // One pixel from the left edge lies inside the margin, whatever the font; the height is taken
    // from the row of the last line.
    const QPoint margin(1, PointAt(At(2, 0)).y());
    QTest::mousePress(area, Qt::LeftButton, Qt::NoModifier, margin);
    EXPECT_EQ(document_.Anchor(), At(2, 0));
    EXPECT_EQ(document_.Caret(), At(2, 6));
    EXPECT_TRUE(view_->m_MouseSelecting);
    EXPECT_TRUE(view_->SelectTimerActive());

    view_->OnMouseMove({PointAt(At(0, 3)).x(), PointAt(At(0, 3)).y()}, true);
    EXPECT_EQ(document_.Anchor(), At(2, 6)) << "the last line stays selected";
    EXPECT_EQ(document_.Caret(), At(0, 3));

    // The release has to stop the timer as well as the selecting, or the text would go on
    // scrolling with no button down.
    QTest::mouseRelease(area, Qt::LeftButton, Qt::NoModifier, PointAt(At(0, 3)));
    EXPECT_FALSE(view_->m_MouseSelecting);
    EXPECT_FALSE(view_->SelectTimerActive());
}

TEST_F(TextEditViewInputTest, DoubleClickSelectsAWordOfDigitsLettersAndUnderscores)
{
    SetText(u"G01X12.5 (PROG_1)");
    QWidget* area = view_->TextArea();
    struct Case {
        std::size_t column;
        TextPosition anchor;
        TextPosition caret;
    } cases[] = {{3, At(0, 0), At(0, 6)}, {12, At(0, 10), At(0, 16)}};
    for (const Case& c : cases) {
        // PointAt gives the edge between two characters; two pixels further right the point is
        // inside the one at c.column. Column 3 is the X of "G01X12", a word that ends before the
        // point at column 6; column 12 is the O of "PROG_1", which runs from 10 to 16 without its
        // brackets.
        const QPoint at = PointAt(At(0, c.column)) + QPoint(2, 0);
        QTest::mouseDClick(area, Qt::LeftButton, Qt::NoModifier, at);
        EXPECT_EQ(document_.Anchor(), c.anchor) << c.column;
        EXPECT_EQ(document_.Caret(), c.caret) << c.column;
        EXPECT_EQ(view_->CursorShapeAt({at.x(), at.y()}), Qt::ArrowCursor) << "over the selection";
    }
    EXPECT_EQ(view_->CursorShapeAt({1, 1}), Qt::ArrowCursor) << "the margin";
    // MoveTo drops the selection. Without that the pointer could still be over selected text,
    // where the shape is the arrow.
    document_.MoveTo(At(0, 0));
    const QPoint text = PointAt(At(0, 5));
    EXPECT_EQ(view_->CursorShapeAt({text.x(), text.y()}), Qt::IBeamCursor);
}

TEST_F(TextEditViewInputTest, ShiftClickExtendsAndAPressInTheSelectionHandsOverToDragging)
{
    SetText(u"ABCDEFGH");
    QWidget* area = view_->TextArea();
    QTest::mouseClick(area, Qt::LeftButton, Qt::NoModifier, PointAt(At(0, 2)));
    QTest::mouseClick(area, Qt::LeftButton, Qt::ShiftModifier, PointAt(At(0, 6)));
    EXPECT_EQ(document_.Anchor(), At(0, 2));
    EXPECT_EQ(document_.Caret(), At(0, 6));

    int drags = 0;
    // Counts the call and returns true, which reports the drag as carried out. The view must then
    // leave the selection from 2 to 6 as it is instead of starting a new one at column 4.
    view_->SetDragStarter([&](Point) { return ++drags, true; });
    QTest::mousePress(area, Qt::LeftButton, Qt::NoModifier, PointAt(At(0, 4)));
    EXPECT_EQ(drags, 1);
    EXPECT_FALSE(view_->m_MouseSelecting) << "after a completed drag no selection starts";
    EXPECT_EQ(document_.Caret(), At(0, 6));
    QTest::mouseRelease(area, Qt::LeftButton, Qt::NoModifier, PointAt(At(0, 4)));
}

TEST_F(TextEditViewInputTest, TheTimerScrollsTowardsAPointerOutsideTheWindow)
{
    std::u16string text;
    for (int i = 0; i < 200; ++i)
        text += u"N10 G1 X1\n";
    SetText(text);
    QWidget* area = view_->TextArea();
    QTest::mousePress(area, Qt::LeftButton, Qt::NoModifier, PointAt(At(2, 3)));
    const int height = area->height();
    const int line = view_->LineHeight();
    // Far below the window for a long time: each tick scrolls towards it,
    // clamped at the end of the text.
    view_->OnMouseMove({40, height + 3 * line}, true);
    // The tick is called directly, so the test does not have to wait for the real timer. The
    // pointer's last position comes from the mouse move before it.
    view_->OnSelectTimer();
    const int top = view_->TopLine();
    EXPECT_GT(top, 0);
    EXPECT_EQ(document_.Anchor(), At(2, 3));
    view_->OnMouseMove({40, 1000000}, true);
    for (int tick = 0; tick < 50; ++tick)
        view_->OnSelectTimer();
    // Each of the 200 lines ends in a break, so an empty line with index 200 follows, and the
    // caret is held to its column 0.
    EXPECT_EQ(document_.Caret(), At(200, 0));
    // A wheel turn meanwhile, then the pointer far above: back to the start.
    view_->OnMouseWheel(-120);
    view_->OnMouseMove({40, -1000000}, true);
    view_->OnSelectTimer();
    EXPECT_EQ(document_.Caret(), At(0, 0));
    EXPECT_EQ(view_->TopLine(), 0);
    QTest::mouseRelease(area, Qt::LeftButton, Qt::NoModifier, QPoint(40, 5));
    EXPECT_FALSE(view_->SelectTimerActive());
}

TEST_F(TextEditViewInputTest, CaretMovesRepaintOnlyTheLinesTheyChange)
{
    std::u16string text;
    for (int i = 0; i < 50; ++i)
        text += u"N10 G1 X1 Y2\n";
    SetText(text);
    document_.MoveTo(At(3, 2));
    // Painted before the recorder is installed, so that the new text and the caret's first place
    // are not counted as repaints caused by the keys.
    view_->repaint();
    PaintRecorder recorder;
    view_->TextArea()->installEventFilter(&recorder);
    const int line = view_->LineHeight();

    Key(Qt::Key_Right);
    ASSERT_FALSE(recorder.rects.empty());
    for (const QRect& rect : recorder.rects)
        EXPECT_LE(rect.height(), line) << "the caret only";

    recorder.rects.clear();
    Key(Qt::Key_Down, Qt::ShiftModifier);
    Key(Qt::Key_Down, Qt::ShiftModifier);
    ASSERT_FALSE(recorder.rects.empty());
    for (const QRect& rect : recorder.rects) {
        EXPECT_LE(rect.height(), 2 * line) << "the lines the caret crossed";
        EXPECT_GE(rect.top(), 3 * line);
    }
    view_->TextArea()->removeEventFilter(&recorder);
}

TEST_F(TextEditViewInputTest, OtherViewsOfTheDocumentRepaintAfterEachOperation)
{
    SetText(u"N10 G1 X1\nN20 M30");
    TextEditView other(document_);
    other.resize(300, 200);
    other.show();
    // The second view's first paint is handled here, before the recorder listens; otherwise it
    // would pass for a reaction to the key.
    test::ProcessPendingEvents();
    PaintRecorder recorder;
    other.TextArea()->installEventFilter(&recorder);
    Key(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_FALSE(recorder.rects.empty()) << "the selection shows in the other view too";
    recorder.rects.clear();
    Key(Qt::Key_Down, Qt::ControlModifier);
    EXPECT_TRUE(recorder.rects.empty()) << "Ctrl+Down scrolls this view alone";
    other.TextArea()->removeEventFilter(&recorder);
}

TEST_F(TextEditViewInputTest, InputMethodTextIsTypedOneCharacterAtATime)
{
    SetText(u"");
    QInputMethodEvent event;
    event.setCommitString(QString::fromUtf16(u"\u00e9\U0001F600"));
    QApplication::sendEvent(view_, &event);
    // Neither character may be lost or split: the first is one code unit, the second a surrogate
    // pair that has to be inserted as a whole.
    EXPECT_EQ(document_.GetLine(0).text.ToU16String(), u"\u00e9\U0001F600");
    // Two characters make two undo records, although the text has three code units. The count also
    // relies on SetText leaving an empty history behind.
    EXPECT_EQ(document_.GetUndoHistory().records.size(), 2u);
}

// The view here is never shown and its document has no line at all, so handlers that look up the
// caret's line have nothing to find. They must return normally and leave the document empty.
TEST_F(TextEditViewInputTest, KeysOnADocumentWithoutLines)
{
    TextEditDocument empty;
    TextEditView view(empty);
    view.resize(300, 200);
    // Both loops run over a range of consecutive ids, so an id added between the two ends is tried
    // as well.
    for (int key = kKeyPageUp; key <= kKeyDown; ++key)
        view.OnNavigationKey(key, 0);
    for (int id = kIdEditDeleteChar; id <= kIdEditEscape; ++id)
        EXPECT_TRUE(view.OnEditorCommand(id));
    view.OnLButtonDown({1, 1}, false);
    view.OnLButtonDblClk({50, 50});
    view.OnLButtonUp();
    EXPECT_EQ(Narrow(empty), "");
}

TEST_F(TextEditViewInputTest, PictureWithCaretAndSelection)
{
    SetText(u"%\nO1000 (PROG_1)\nN10 G90 G54 G00 X0 Y0\nN20 G01 X12.5 Y3.0 F200\nN30 M30\n%");
    document_.SetAnchor(At(2, 4));
    document_.SetCaret(At(3, 8));
    // Anchor and caret were set in the document directly, so the view is asked to place its caret
    // before the picture is taken.
    view_->PlaceCaret(document_.Caret());
    view_->repaint();
    const QImage image = view_->grab().toImage();
    ASSERT_FALSE(image.isNull());
    view_->SetOverwrite(true);
    document_.MoveTo(At(4, 4));
    view_->PlaceCaret(document_.Caret());
    const QImage overwrite = view_->grab().toImage();
    view_->SetOverwrite(false);
    // The variable names a directory that must already exist, since QImage::save does not create
    // one. Without it the pictures are made but not stored.
    if (const char* out = std::getenv("OVRA_SAVE_PICTURES")) {
        image.save(QString::fromUtf8(out) + QStringLiteral("/editor_caret.png"));
        overwrite.save(QString::fromUtf8(out) + QStringLiteral("/editor_overwrite_caret.png"));
    }
}

}  // namespace
}  // namespace ovra
