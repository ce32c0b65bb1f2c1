/*
 * Checks how the view scrolls and what it draws. Drawing tests pass a recording canvas with fixed
 * measures to OnDraw and search the recorded calls by verb, text and rectangle, so they can expect
 * exact pixels. Scrolling tests use the shown widget, whose font differs between machines, and
 * derive the expected values from its own page and line counts. OnDraw also fits the scroll state
 * to the size it is given, so some tests paint just to bring top line and bars up to date.
 */
#include "editor/view/text_edit_view.h"
#include "editor/view/text_edit_view_geometry.h"
#include "nc/text_edit_document.h"
#include "platform/core/drawing/recording_canvas.h"
#include "platform/ui/color_conversion.h"
#include "platform/ui/drawing/canvas_widget.h"
#include "platform/ui/window_message.h"
#include "tests/support/ui/qt_application.h"

#include <QCoreApplication>
#include <QImage>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace ovra {
namespace {

// The recording canvas's measures: 8 px a character, 16 px a line.
constexpr int kChar = 8;
// A height of 160 px therefore holds 10 rows, and 300 px hold 18 whole ones.
constexpr int kLine = 16;

// A program of `count` lines "N<i> G1 X<i>", i counted from 0.
std::u16string Program(int count)
{
    std::u16string text;
    for (int i = 0; i < count; ++i) {
        // Breaks stand between lines and not after the last, so Program(5) has exactly 5 lines and
        // no empty sixth.
        if (i > 0)
            text += u'\n';
        const std::string line = "N" + std::to_string(i) + " G1 X" + std::to_string(i);
        text.append(line.begin(), line.end());
    }
    return text;
}

// The caret goes back to the start, so a test begins without a selection left from the text
// before. Tests that need the shown view to follow at once call UpdateAllViews afterwards; others
// paint or update the scroll bars.
void SetText(TextEditDocument& document, std::u16string_view text)
{
    document.DeleteContents();
    document.InsertText(text, false);
    document.MoveTo({0, 0, -1});
}

// The calls keep the order in which they were drawn; the test of the coloured pieces walks along
// the line by it.
std::vector<CanvasCall> TextOuts(const RecordingCanvas& canvas)
{
    return canvas.CallsOf(CanvasVerb::kTextOut);
}

class TextEditViewTest : public test::UiTest {
protected:
    explicit TextEditViewTest(int lines = 100)
    {
        SetText(document_, Program(lines));
        view_.resize(400, 300);
        view_.show();
        // The pending events bring the view to its final size, on which the page and line counts
        // read by the tests depend.
        test::ProcessPendingEvents();
    }

    // Paints the view on a recording canvas of that client size.
    void Paint(RecordingCanvas& canvas, int width = 400, int height = 160)
    {
        // The rectangle is the client size for this paint and need not match the 400 by 300
        // widget.
        view_.OnDraw(canvas, Rect{0, 0, width, height});
    }
    // The drawn calls are thrown away with the canvas; this form is for tests that want the effect
    // of painting on the scroll state.
    void Paint(int width, int height)
    {
        RecordingCanvas canvas;
        Paint(canvas, width, height);
    }

    // Declared before view_, which works on it, so that the document is destroyed after the view.
    TextEditDocument document_;
    TextEditView view_{document_};
};

TEST_F(TextEditViewTest, TopLineIsHeldToZeroAndTheLineCount)
{
    struct Case {
        std::int64_t asked;
        int top;
    };
    // The line count itself is allowed, one past the last line. The two largest values do not fit
    // in an int and must be limited before they are narrowed: the low 32 bits of 1 << 40 are 0,
    // which would jump to the top instead of the end.
    for (const Case& c : {Case{-5, 0}, Case{0, 0}, Case{42, 42}, Case{100, 100}, Case{1LL << 31, 100},
                          Case{1LL << 40, 100}}) {
        view_.SetTopLine(c.asked);
        EXPECT_EQ(view_.TopLine(), c.top) << c.asked;
    }
    // The line count itself: a window without a text row.
    view_.SetTopLine(100);
    RecordingCanvas canvas;
    Paint(canvas);
    EXPECT_EQ(view_.TopLine(), 100);
    EXPECT_TRUE(TextOuts(canvas).empty());
}

TEST_F(TextEditViewTest, AllLinesFittingHideTheBarAndTheNextPaintShowsTheTop)
{
    view_.hide();   // SetTopLine repaints a shown view at once, which would take the top back
    SetText(document_, Program(5));
    view_.SetTopLine(3);
    // Setting the top line checks against the 5 lines, not against the page, so 3 is accepted. The
    // paint then finds that 18 rows fit and goes back to 0.
    EXPECT_EQ(view_.TopLine(), 3);
    Paint(400, 300);
    EXPECT_EQ(view_.TopLine(), 0);
    EXPECT_FALSE(view_.VerticalModel().Visible());
    EXPECT_TRUE(view_.VerticalBar()->isHidden());

    SetText(document_, Program(100));
    Paint(400, 160);
    // 160 px at 16 px a line make a page of 10, and the range goes up to the line count.
    EXPECT_EQ(view_.VerticalModel().Page(), 10);
    EXPECT_EQ(view_.VerticalModel().Maximum(), 100);
    EXPECT_FALSE(view_.VerticalBar()->isHidden());
}

TEST_F(TextEditViewTest, TheWheelMovesThreeLinesANotchTruncated)
{
    struct Case {
        int delta;
        int moved;
    };
    // Three lines for 120 units: a delta of 40 gives 40 * 3 / 120 = 1 line, and 20 gives half a
    // line, cut to 0. A positive delta scrolls up, so the top line gets smaller.
    for (const Case& c : {Case{120, -3}, Case{-120, 3}, Case{40, -1}, Case{20, 0}, Case{-240, 6}}) {
        view_.SetTopLine(50);
        view_.OnMouseWheel(c.delta);
        EXPECT_EQ(view_.TopLine(), 50 + c.moved) << c.delta;
    }
}

TEST_F(TextEditViewTest, ScrollRequestsMoveByLinesPagesAndTheThumb)
{
    // The page is read from the bar's model, so the model has to match the window first. The
    // expected tops are built from it because the font decides how many rows fit.
    view_.UpdateScrollBars();
    const int page = view_.VerticalModel().Page();
    ASSERT_GT(page, 2);
    struct Case {
        ScrollRequest request;
        int thumb;
        int top;
    };
    const Case cases[] = {
        {ScrollRequest::kLineUp, 0, 19},          {ScrollRequest::kLineDown, 0, 21},
        {ScrollRequest::kPageUp, 0, std::max(20 - page, 0)},
        {ScrollRequest::kPageDown, 0, 20 + page},
        {ScrollRequest::kThumbPosition, 37, 37},  {ScrollRequest::kThumbTrack, 55, 55},
        {ScrollRequest::kTop, 0, 0},              {ScrollRequest::kBottom, 0, 100},
        {ScrollRequest::kEndScroll, 0, 20},
    };
    for (const Case& c : cases) {
        view_.SetTopLine(20);
        view_.OnVScrollRequest(c.request, c.thumb);
        EXPECT_EQ(view_.TopLine(), c.top) << static_cast<int>(c.request);
    }

    // Horizontally a line is a pixel and a page half the text area.
    SetText(document_, std::u16string(500, u'X'));
    // The new text has one line of 500 characters, and the horizontal range must be worked out
    // from it before a request can move the offset.
    view_.UpdateScrollBars();
    const int half = view_.ClientRect().Width() / 2;
    EXPECT_EQ(view_.HorizontalModel().Page(), half);
    view_.OnHScrollRequest(ScrollRequest::kLineDown);
    EXPECT_EQ(view_.HorzOffset(), 1);
    view_.OnHScrollRequest(ScrollRequest::kPageDown);
    // The requests add up: one pixel from the line step, then half the width from the page step.
    EXPECT_EQ(view_.HorzOffset(), 1 + half);
    view_.OnHScrollRequest(ScrollRequest::kTop);
    EXPECT_EQ(view_.HorzOffset(), 0);
}

TEST_F(TextEditViewTest, ScrollToPositionPutsTheLineHalfAPageDown)
{
    const int half = view_.VisibleLineCount() / 2;
    ASSERT_GT(half, 1) << "the window shows a few lines";
    struct Case {
        std::size_t line;
        int top;
    };
    for (const Case& c : {Case{50, 50 - half}, Case{1, 0}, Case{99, 99 - half}, Case{500, 99 - half}}) {
        view_.ScrollToPosition({c.line, 0});
        EXPECT_EQ(view_.TopLine(), c.top) << c.line;
    }
}

TEST_F(TextEditViewTest, EnsureVisibleScrollsTheLeast)
{
    const int visible = view_.VisibleLineCount();
    view_.SetTopLine(40);
    view_.EnsureVisible({45, 0});
    EXPECT_EQ(view_.TopLine(), 40);
    view_.EnsureVisible({30, 0});
    EXPECT_EQ(view_.TopLine(), 30);
    view_.EnsureVisible({80, 0});
    EXPECT_EQ(view_.TopLine(), 80 - (visible - 1));

    // A far column: the text scrolls so that it lies half a window in.
    SetText(document_, std::u16string(2000, u'X'));
    view_.EnsureVisible({0, 1500});
    const int x = view_.ColumnX({0, 1500});
    // The margin covers part of the window, so just the rest counts as room for text. The limits
    // of a quarter and three quarters allow for the rounding and width of different fonts around
    // the middle.
    const int room = view_.ClientRect().Width() - view_.MarginWidth();
    EXPECT_GT(x, view_.HorzOffset() + room / 4);
    EXPECT_LT(x, view_.HorzOffset() + room * 3 / 4);
    view_.EnsureVisible({0, 0});
    EXPECT_EQ(view_.HorzOffset(), 0);
}

TEST_F(TextEditViewTest, ScrollSyncMessageSetsTheTopLine)
{
    WindowMessage message(kMsgEditorScrollSync, 0, 37);
    // Sent and not posted, so the view has handled the message when the call returns. The last
    // value of the message, 37, is the line.
    QCoreApplication::sendEvent(&view_, &message);
    EXPECT_EQ(view_.TopLine(), 37);
}

TEST_F(TextEditViewTest, ShorterTextPullsTheTopLineBack)
{
    view_.SetTopLine(90);
    SetText(document_, Program(10));
    document_.UpdateAllViews(nullptr);
    EXPECT_EQ(view_.TopLine(), 0);
}

TEST_F(TextEditViewTest, EmptyDocumentPaintsOneRowWithOneDigit)
{
    TextEditDocument empty;
    ASSERT_EQ(empty.LineCount(), 0u);
    TextEditView view(empty);
    view.m_ShowLineNumbers = true;
    RecordingCanvas canvas;
    view.OnDraw(canvas, Rect{0, 0, 200, 100});
    const std::vector<CanvasCall> texts = TextOuts(canvas);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, u"1");
    // Right-aligned so that it ends at the margin's edge (12 + 8 px).
    EXPECT_EQ(texts[0].rect.left, 3 * kChar / 2);
    EXPECT_EQ(texts[0].rect.right, 3 * kChar / 2 + kChar);

    // A window without height draws nothing at all.
    RecordingCanvas flat;
    view.OnDraw(flat, Rect{0, 0, 200, 0});
    EXPECT_TRUE(flat.Calls().empty());
}

TEST_F(TextEditViewTest, TheMarginWidensAtTenLines)
{
    view_.m_ShowLineNumbers = true;
    // The two counts lie on either side of the step from one digit to two.
    for (const int lines : {9, 10}) {
        SetText(document_, Program(lines));
        RecordingCanvas canvas;
    Paint(canvas);
        // Numbers are padded with blanks to the width of the largest, so with ten lines the first
        // is drawn as " 1" and still ends at the margin's edge.
        const std::u16string first = lines == 9 ? u"1" : u" 1";
        const CanvasCall* number = canvas.FindText(first);
        ASSERT_NE(number, nullptr) << lines;
        // 12 + 8 = 20 px with nine lines and 12 + 16 = 28 px with ten. The text of the line begins
        // at the same x.
        const int margin = 3 * kChar / 2 + (lines == 9 ? 1 : 2) * kChar;
        EXPECT_EQ(number->rect.right, margin) << lines;
        const CanvasCall* text = canvas.FindText(u"N0");
        ASSERT_NE(text, nullptr) << lines;
        EXPECT_EQ(text->rect.left, margin) << lines;
    }
}

// Every piece of a coloured line lands where ColumnX puts its first
// character, in its run's colour, also with a tab inside a run that starts
// off a tab stop.
TEST_F(TextEditViewTest, ColouredPiecesLandAtTheirColumns)
{
    const std::u16string line = u"G1(AB\tC D)X5\tM3";
    SetText(document_, line);
    RecordingCanvas canvas;
    Paint(canvas);
    std::vector<ColorRun> runs;
    // The runs are fetched with the view's own colours and block skip setting, so they are the
    // ones its painting is expected to follow.
    document_.GetLine(0).GetColorRuns(runs, view_.m_Colors, view_.m_BlockSkip);
    ASSERT_FALSE(runs.empty());

    // A second canvas with the same measures serves the geometry, so that measuring adds no calls
    // to the one under test.
    RecordingCanvas measure;
    TextEditViewGeometry geometry(measure, document_, false);
    const int x0 = geometry.MarginWidth();
    std::size_t column = 0;
    std::u16string drawn;
    for (const CanvasCall& call : TextOuts(canvas)) {
        // The search goes on from the end of the previous piece. Starting at 0 again could match
        // an equal text further left and compare the wrong column.
        column = line.find(call.text, column);
        ASSERT_NE(column, std::u16string::npos) << "drawn: " << std::string(call.text.begin(), call.text.end());
        EXPECT_EQ(call.rect.left, x0 + geometry.ColumnX({0, column, -1})) << column;
        // Characters outside all runs keep the foreground colour; otherwise the run that contains
        // the first character of the piece decides.
        ColorRef expected = view_.m_Colors.Foreground;
        for (const ColorRun& run : runs)
            if (run.start <= column && column < run.start + run.length)
                expected = run.colour;
        EXPECT_EQ(call.state.text_color, expected) << column;
        drawn += call.text;
        column += call.text.size();
    }
    // The pieces together give the line without its two tabs: these are gaps between pieces, not
    // drawn text, and no other character may be missing or doubled.
    EXPECT_EQ(drawn, u"G1(ABC D)X5M3");
}

TEST_F(TextEditViewTest, TheBlockSkipSlashLandsAtItsOwnColumn)
{
    RecordingCanvas measure;
    TextEditViewGeometry geometry(measure, document_, false);
    const int x0 = geometry.MarginWidth();
    // The slash stands at the start, after a blank, directly after a word, after a tab and after a
    // comment, since each of these puts another kind of piece in front of it.
    for (const std::u16string line : {u"/N20 G0 X1", u"N10 G1 X5 /M01", u"G1/X5 Y2", u"X1\t/M0", u"(A)/B"}) {
        SCOPED_TRACE(std::string(line.begin(), line.end()));
        SetText(document_, line);
        view_.m_BlockSkip = true;
        RecordingCanvas canvas;
        Paint(canvas);
        const std::size_t slash = line.find(u'/');
        bool found = false;
        for (const CanvasCall& call : TextOuts(canvas)) {
            if (call.text.empty() || call.text.front() != u'/')
                continue;
            found = true;
            EXPECT_EQ(call.rect.left, x0 + geometry.ColumnX({0, slash, -1}));
            // From the slash to the end the line is one piece in the comment colour. For "G1/X5
            // Y2" that is "/X5 Y2", starting at column 2.
            EXPECT_EQ(call.text, line.substr(slash));
            EXPECT_EQ(call.state.text_color, view_.m_Colors.Comment);
        }
        // Without this the test would pass if no piece began with a slash at all.
        EXPECT_TRUE(found);
    }
}

// Where anything is drawn in the text area's top left, whatever its colour.
std::vector<bool> InkOf(const QImage& image, QRgb background)
{
    // The values run row by row over at most 300 by 100 pixels, so two results can be compared if
    // their pictures have the same size.
    std::vector<bool> ink;
    for (int y = 0; y < std::min(image.height(), 100); ++y)
        for (int x = 0; x < std::min(image.width(), 300); ++x)
            ink.push_back(image.pixel(x, y) != background);
    return ink;
}

TEST_F(TextEditViewTest, BlockSkipChangesTheColoursOfALineNotWhereItsCharactersStand)
{
    // One colour for every kind: the two pictures may differ only where the
    // characters are drawn in other places.
    EditorColors colors;
    for (ColorRef* field : {&colors.FCode, &colors.SCode, &colors.GCode, &colors.MCode, &colors.BlockNumber,
                            &colors.TCode, &colors.XI, &colors.YJ, &colors.ZK, &colors.Comment, &colors.Rest})
        *field = colors.Foreground;
    view_.m_Colors = colors;
    view_.m_ShowLineNumbers = false;
    view_.ApplySettings();
    SetText(document_, u"N10 G1 X5 /M01\n/N20 G0 X1\nG1/X5 Y2\nN30 (A/B) /X1");
    std::vector<QImage> pictures;
    for (const bool skip : {false, true}) {
        view_.m_BlockSkip = skip;
        view_.update();
        // update() just requests a paint; handling the events carries it out before the picture is
        // taken.
        test::ProcessPendingEvents();
        pictures.push_back(view_.grab().toImage());
    }
    const QRgb background = ToQColor(colors.Background).rgb();
    EXPECT_TRUE(InkOf(pictures[0], background) == InkOf(pictures[1], background));
    // The variable is the beginning of a file name, not a directory: "-off.png" and "-on.png" are
    // added to it.
    if (const char* out = std::getenv("OVRA_BLOCK_SKIP_PNG")) {
        pictures[0].save(QString::fromUtf8(out) + QStringLiteral("-off.png"));
        pictures[1].save(QString::fromUtf8(out) + QStringLiteral("-on.png"));
    }
}

// The text starts at x = 12. On "defg" the selection runs from column 2 to the end, so from 12 +
// 16 = 28 to 12 + 32 + 4 = 48, the last 4 px standing for the break. "hi" is selected whole, from
// 12 to 12 + 16 + 4 = 32. The selection ends at column 0 of "jk", so that line gets nothing.
TEST_F(TextEditViewTest, SelectionInvertsWholeLinesWithHalfACharacterForTheBreak)
{
    SetText(document_, u"abc\ndefg\nhi\njk");
    document_.SetAnchor({1, 2});
    document_.SetCaret({3, 0});
    RecordingCanvas canvas;
    Paint(canvas);
    const int x0 = 3 * kChar / 2;
    std::vector<Rect> inverted;
    for (const CanvasCall& call : canvas.CallsOf(CanvasVerb::kInvertRect))
        if (call.rect.Width() > 0 && !(call.rect == view_.CaretRectShown()))   // the caret is inverted too
            inverted.push_back(call.rect);
    ASSERT_EQ(inverted.size(), 2u) << "nothing on the line where the selection ends at column 0";
    EXPECT_EQ(inverted[0], (Rect{x0 + 2 * kChar, kLine, x0 + 4 * kChar + kChar / 2, 2 * kLine}));
    EXPECT_EQ(inverted[1], (Rect{x0, 2 * kLine, x0 + 2 * kChar + kChar / 2, 3 * kLine}));
}

TEST_F(TextEditViewTest, MarginMarksAndCompareBackgrounds)
{
    SetText(document_, u"A\nB\nC\nD");
    document_.SetLineFlags(0, LineBookmark | LineChanged);
    document_.SetLineFlags(1, LineOnlyInFirst);
    document_.SetLineFlags(2, LineOnlyInSecond);
    document_.SetLineFlags(3, LineBookmark);
    RecordingCanvas canvas;
    Paint(canvas);

    const std::vector<CanvasCall> calls = canvas.Calls();
    // Gives the index of the first matching call, or -1. Calls are kept in drawing order, so a
    // higher index means drawn later and on top.
    auto index_of = [&](CanvasVerb verb, auto&& match) {
        for (std::size_t i = 0; i < calls.size(); ++i)
            if (calls[i].verb == verb && match(calls[i]))
                return static_cast<int>(i);
        return -1;
    };
    const int x0 = 3 * kChar / 2;
    struct Background {
        int row;
        ColorRef color;
    };
    for (const Background& b : {Background{0, kCompareChangedBackground}, Background{1, kCompareOnlyInFirstBackground},
                                Background{2, kCompareOnlyInSecondBackground}}) {
        // The background starts at the margin's edge and covers the one character and half a
        // character for the break: 12 to 12 + 8 + 4 = 24.
        const Rect expected{x0, b.row * kLine, x0 + kChar + kChar / 2, (b.row + 1) * kLine};
        EXPECT_GE(index_of(CanvasVerb::kFillSolidRect,
                           [&](const CanvasCall& c) { return c.rect == expected && c.color == b.color; }),
                  0)
            << b.row;
    }
    struct Symbol {
        int row;
        std::u16string text;
    };
    // Symbols stand in the margin, one pixel from its left edge, in the row of their line.
    for (const Symbol& s : {Symbol{0, u"?"}, Symbol{1, u"+"}, Symbol{2, u"-"}}) {
        const int symbol = index_of(CanvasVerb::kTextOut, [&](const CanvasCall& c) {
            return c.text == s.text && c.rect.left == 1 && c.rect.top == s.row * kLine;
        });
        EXPECT_GE(symbol, 0) << s.row;
        EXPECT_EQ(calls[static_cast<std::size_t>(symbol)].state.text_color, view_.m_Colors.MarginText);
    }
    // The bookmark box, and over it the compare symbol.
    for (const int row : {0, 3}) {
        const int box = index_of(CanvasVerb::kFillSolidRect, [&](const CanvasCall& c) {
            return c.rect == Rect{1, row * kLine, 1 + kChar, (row + 1) * kLine} && c.color == view_.m_Colors.Bookmark;
        });
        EXPECT_GE(box, 0) << row;
        if (row == 0) {
            const int symbol = index_of(CanvasVerb::kTextOut, [](const CanvasCall& c) { return c.text == u"?"; });
            EXPECT_GT(symbol, box);
        }
    }
}

TEST_F(TextEditViewTest, LongLinesDrawOnlyWhatTheWindowShows)
{
    // Hidden, so that only the recording canvas measures (with a font of any
    // machine a proportional fallback would measure every character).
    view_.hide();
    // At 8 px a character the line is 80,000,000 px wide, which still fits in an int.
    SetText(document_, std::u16string(10'000'000, u'X') + u"\nM30");
    view_.m_Colors.ColorsOn = 0;
    // This first paint works out the horizontal range, so that the jump to the middle, 40,000,000
    // px, is not cut off.
    Paint(400, 160);
    view_.OnHScrollRequest(ScrollRequest::kThumbPosition, 5'000'000 * kChar);
    EXPECT_EQ(view_.HorzOffset(), 5'000'000 * kChar);
    RecordingCanvas canvas;
    Paint(canvas);
    std::size_t drawn = 0;
    for (const CanvasCall& call : TextOuts(canvas))
        drawn += call.text.size();
    EXPECT_GT(drawn, 0u);
    // About 50 characters fit in 400 px. The limit of 100 leaves room for some at the edges but
    // fails if the drawing depends on the length of the line.
    EXPECT_LT(drawn, 100u);
    EXPECT_EQ(view_.HorizontalModel().Maximum(), 10'000'000 * kChar);
}

TEST_F(TextEditViewTest, ControlCharactersAndLoneSurrogatesDrawAsReplacements)
{
    // The literal is split after \x01 because a hex escape takes all hex digits that follow, and B
    // is one. The lone surrogate is added as a number, since a literal cannot name it.
    SetText(document_, std::u16string(u"A\x01" u"B") + char16_t(0xD800) + u"C" + u"\U0001F600");
    view_.m_Colors.ColorsOn = 0;
    RecordingCanvas canvas;
    Paint(canvas);
    ASSERT_EQ(TextOuts(canvas).size(), 1u);
    // The control character and the lone surrogate each become one U+FFFD, so the columns stay as
    // they were; the complete pair at the end is drawn unchanged.
    EXPECT_EQ(TextOuts(canvas)[0].text, u"A\uFFFDB\uFFFDC\U0001F600");
}

TEST_F(TextEditViewTest, TheViewShowsAsAUserSeesIt)
{
    view_.m_ShowLineNumbers = true;
    view_.m_ShowSpaces = true;
    view_.m_ShowEndOfBlock = true;
    SetText(document_, u"%\nO1000 (BRACKET)\nN10 G90 G54 G00 X0. Y0.\nN20 T1 M06\n\tN30 S1200 M03\n"
                       u"N40 G01 Z-5. F150\nN50 X120.5 Y-40.25\n/N60 M08\nN70 M30\n%");
    document_.SetLineFlags(3, LineBookmark);
    document_.SetLineFlags(5, LineChanged);
    document_.SetAnchor({6, 4});
    document_.SetCaret({7, 3});
    view_.ApplySettings();
    test::ProcessPendingEvents();
    const QImage image = view_.grab().toImage();
    EXPECT_FALSE(image.isNull());
    // The ten short lines fit in both directions, so neither bar takes up space in the first
    // picture.
    EXPECT_TRUE(view_.VerticalBar()->isHidden());
    EXPECT_TRUE(view_.HorizontalBar()->isHidden());

    // A long program with a long line: both bars, scrolled half way down.
    SetText(document_, Program(200) + u"\n(" + std::u16string(120, u'=') + u")");
    // The last line has 122 characters, which is wider than the window, and 201 lines are more
    // than fit in its height, so both bars have to appear.
    document_.UpdateAllViews(nullptr);
    view_.SetTopLine(100);
    test::ProcessPendingEvents();
    const QImage scrolled = view_.grab().toImage();
    EXPECT_FALSE(view_.VerticalBar()->isHidden());
    EXPECT_FALSE(view_.HorizontalBar()->isHidden());
    EXPECT_EQ(view_.TopLine(), 100);
    // The value is the start of a file name; ".png" and "-scrolled.png" are added for the two
    // pictures.
    if (const char* out = std::getenv("OVRA_EDITOR_VIEW_PNG")) {
        image.save(QString::fromUtf8(out) + QStringLiteral(".png"));
        scrolled.save(QString::fromUtf8(out) + QStringLiteral("-scrolled.png"));
    }
}

}  // namespace
}  // namespace ovra
