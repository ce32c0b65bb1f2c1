/*
 * Checks the window that shows a reference table as read-only text. The table string is set before
 * the window is created, and the window then sizes itself so that the whole text is visible
 * without scrolling. The tests compare text, font and geometry for four tables, then try editing
 * and copying.
 */
#include "editor/calculators/tables/generic_table_window.h"

#include "editor/calculators/tables/reference_tables.h"
#include "platform/ui/dialog_controls.h"
#include "tests/support/ui/qt_application.h"

#include <QClipboard>
#include <QFontInfo>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <string>

namespace ovra {
namespace {

class GenericTableWindow : public test::UiTest {};

TEST_F(GenericTableWindow, ShowsEveryTableWholeInAFixedPitchFont)
{
    for (const std::string& table : {PipeTapDrillTable(), LetterDrillTable(), NumberDrillTable(), DecimalChartTable()}) {
        CSolverGenericTable window;
        // Must come before Create, which builds the text control from this string.
        window.m_strTable = QString::fromStdString(table);
        window.Create();
        window.show();
        // Lets pending layout and resize events finish, so the scroll ranges and geometry read
        // below are final.
        test::ProcessPendingEvents();
        auto* text = FindControl<QPlainTextEdit>(&window, CSolverGenericTable::kTextId);
        ASSERT_NE(text, nullptr);
        QString shown = QString::fromStdString(table);
        // The edit control reports plain line feeds, and its text lacks the table's final line
        // break, which is why one is added back in the comparison.
        shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        EXPECT_EQ((text->toPlainText() + QLatin1Char('\n')).toStdString(), shown.toStdString());
        EXPECT_TRUE(QFontInfo(text->font()).fixedPitch());

        // Sized to the text: nothing to scroll, the edit inside the window.
        EXPECT_EQ(text->verticalScrollBar()->maximum(), 0) << table.substr(0, 20);
        EXPECT_EQ(text->horizontalScrollBar()->maximum(), 0) << table.substr(0, 20);
        EXPECT_TRUE(window.rect().contains(text->geometry()));
        // The pin button is 20 wide and keeps 10 pixels free at the right edge, so its left is
        // width - 30.
        EXPECT_EQ(window.PinButton().geometry(),
                  QRect(window.width() - 20 - 10, 0, 20, 19));
        EXPECT_FALSE(text->geometry().intersects(window.PinButton().geometry()));
        EXPECT_EQ(window.FullSize(), window.size());
    }
}

TEST_F(GenericTableWindow, TheTextIsSelectableAndCopyableButNotEditable)
{
    CSolverGenericTable window;
    window.m_strTable = QString::fromStdString(LetterDrillTable());
    window.Create();
    window.show();
    auto* text = FindControl<QPlainTextEdit>(&window, CSolverGenericTable::kTextId);
    const QString before = text->toPlainText();
    text->setFocus();
    // Typing, Delete and Backspace are tried separately, since each could change the text in its
    // own way.
    QTest::keyClicks(text, QStringLiteral("xyz"));
    QTest::keyClick(text, Qt::Key_Delete);
    QTest::keyClick(text, Qt::Key_Backspace);
    EXPECT_EQ(text->toPlainText(), before);

    QTest::keyClick(text, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(text, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), before);
}

}  // namespace
}  // namespace ovra
