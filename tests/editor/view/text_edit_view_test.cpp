#include "editor/view/text_edit_view.h"
#include "nc/text_edit_document.h"
#include "platform/ui/window_message.h"
#include "tests/support/ui/qt_application.h"

#include <QCoreApplication>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace ovra {
namespace {

// A program of `count` lines "N<i> G1 X<i>", i counted from 0.
std::u16string Program(int count)
{
    std::u16string text;
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            text += u'\n';
        const std::string line = "N" + std::to_string(i) + " G1 X" + std::to_string(i);
        text.append(line.begin(), line.end());
    }
    return text;
}

class TextEditViewTest : public test::UiTest {
protected:
    explicit TextEditViewTest(int lines = 100)
    {
        document_.InsertText(Program(lines), false);
        view_.resize(400, 300);
        view_.show();
        test::ProcessPendingEvents();
    }

    TextEditDocument document_;
    TextEditView view_{document_};
};

TEST_F(TextEditViewTest, TopLineIsHeldToTheText)
{
    struct Case {
        std::int64_t asked;
        int top;
    };
    for (const Case& c : {Case{-5, 0}, Case{0, 0}, Case{42, 42}, Case{99, 99}, Case{100, 99}, Case{1LL << 40, 99}}) {
        view_.SetTopLine(c.asked);
        EXPECT_EQ(view_.TopLine(), c.top) << c.asked;
        EXPECT_EQ(view_.verticalScrollBar()->value(), c.top) << c.asked;
    }
}

TEST_F(TextEditViewTest, ScrollToPositionCentresTheLine)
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

TEST_F(TextEditViewTest, ScrollToPositionBringsAFarColumnIntoView)
{
    document_.MoveTo({0, 0});
    document_.InsertText(std::u16string(2000, u'X') + u"\n", false);
    view_.ScrollToPosition({0, 1500});
    const int width = view_.viewport()->width();
    EXPECT_GT(view_.HorzOffset(), 0);
    // The column's x (text indent plus 1500 characters) lies in the window.
    const int x = view_.fontMetrics().horizontalAdvance(QString(1500, QLatin1Char('X')));
    EXPECT_LT(view_.HorzOffset(), x);
    EXPECT_GT(view_.HorzOffset() + width, x);

    view_.ScrollToPosition({0, 0});
    EXPECT_EQ(view_.HorzOffset(), 0);
}

TEST_F(TextEditViewTest, ScrollSyncMessageSetsTheTopLine)
{
    WindowMessage message(kMsgEditorScrollSync, 0, 37);
    QCoreApplication::sendEvent(&view_, &message);
    EXPECT_EQ(view_.TopLine(), 37);
}

TEST_F(TextEditViewTest, ShorterTextPullsTheTopLineBack)
{
    view_.SetTopLine(90);
    document_.SelectAll();
    document_.InsertText(Program(10), false);
    document_.UpdateAllViews(nullptr);
    EXPECT_EQ(view_.TopLine(), 9);
}

TEST(TextEditViewEmpty, ShowsOneEmptyLine)
{
    test::TestApplication();
    TextEditDocument document;
    TextEditView view(document);
    view.SetTopLine(3);
    EXPECT_EQ(view.TopLine(), 0);
    view.ScrollToPosition({4, 2});
    EXPECT_EQ(view.TopLine(), 0);
    EXPECT_EQ(view.HorzOffset(), 0);
}

}  // namespace
}  // namespace ovra
