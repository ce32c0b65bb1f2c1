/*
 * Checks how open documents and their views behave inside a started station: which settings a new
 * view takes, how views scroll and switch mode together, and what happens when a file changes on
 * disk. Each test makes the app, runs InitInstance and then opens real files from the fixture's
 * folder. Tests that look at views let pending events run first. From there a test drives a view,
 * a frame command or a free function and reads the result back from the views, the status bar
 * panes or the document's text.
 */
#include "shell/editor_documents.h"

#include "editor/host/editor_host.h"
#include "editor/view/text_edit_view.h"
#include "nc/text_edit_document.h"
#include "shell/frame/status_bar_ex.h"
#include "shell/main_frame.h"
#include "shell/settings/station_settings.h"
#include "tests/shell/startup/station_start.h"
#include "tests/support/ui/scripted_services.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace ovra {
namespace {

class EditorDocumentsTest : public test::StationStart {
protected:
    std::string Program(int lines) const
    {
        // Program(2) gives "N0 G1 X0\r\nN1 G1 X1\r\n", so the text ends in a line break.
        std::string text;
        for (int i = 0; i < lines; ++i)
            text += "N" + std::to_string(i) + " G1 X" + std::to_string(i) + "\r\n";
        return text;
    }
};

TEST_F(EditorDocumentsTest, OpenedViewsTakeTheSettingsAndScrollTogetherThroughTheHost)
{
    auto app = MakeApp();
    ASSERT_TRUE(app->InitInstance());
    ASSERT_NE(CurrentEditorHost(), nullptr);
    // Set before the files are opened, because the views are expected to take these values as they
    // open, with no command in between.
    app->Settings().editor_options.ShowLineNumbers = true;
    app->Settings().editor_options.MouseWheelScrollsAll = true;
    app->Settings().editor_colors.Background = 0x102030;

    TextEditDocument* a = app->OpenEditorDocument(dir_.WriteFile("A.NC", Program(400)), 0);
    TextEditDocument* b = app->OpenEditorDocument(dir_.WriteFile("B.NC", Program(400)), 0);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    test::ProcessPendingEvents();
    TextEditView* first = app->GetEditView(*a);
    TextEditView* second = app->GetEditView(*b);
    EXPECT_TRUE(first->m_ShowLineNumbers);
    EXPECT_EQ(second->m_Colors.Background, 0x102030u);
    EXPECT_EQ(CurrentEditorHost()->GetActiveEditorDocument(), b);

    // The views start on different lines to show that the wheel passes on a distance, not a
    // position: one step of -120 moves 10 to 13 and 20 to 23.
    first->SetTopLine(10);
    second->SetTopLine(20);
    first->OnMouseWheel(-120);
    EXPECT_EQ(first->TopLine(), 13);
    EXPECT_EQ(second->TopLine(), 23);

    ApplyEditorColors(*app, EditorColors{});
    EXPECT_EQ(first->m_Colors, EditorColors{});
    EXPECT_EQ(second->m_Colors, EditorColors{});
}

TEST_F(EditorDocumentsTest, TheCaretShowsInTheFramesPaneCountedFromOne)
{
    auto app = MakeApp();
    ASSERT_TRUE(app->InitInstance());
    TextEditDocument* document = app->OpenEditorDocument(dir_.WriteFile("A.NC", Program(40)), 0);
    ASSERT_NE(document, nullptr);
    test::ProcessPendingEvents();
    document->SetCaret(TextPosition{11, 6});
    app->GetEditView(*document)->PlaceCaret(document->Caret());
    EXPECT_EQ(app->MainFrame()->StatusBarEx()->PaneText(1), "Ln 12, Col 7");
}

TEST_F(EditorDocumentsTest, TheInsertKeySwitchesEveryViewAndTheNextOpened)
{
    auto app = MakeApp();
    ASSERT_TRUE(app->InitInstance());
    CMainFrame& frame = *app->MainFrame();
    TextEditDocument* a = app->OpenEditorDocument(dir_.WriteFile("A.NC", Program(40)), 0);
    ASSERT_NE(a, nullptr);
    test::ProcessPendingEvents();

    // The command flips the mode, so the same number turns overwrite on here and off again below.
    // B.NC is opened in between and has to start in overwrite.
    EXPECT_TRUE(frame.ExecuteCommand(59140));
    EXPECT_TRUE(app->GetEditView(*a)->m_Overwrite);
    EXPECT_EQ(frame.StatusBarEx()->PaneText(2), "OVR");
    TextEditDocument* b = app->OpenEditorDocument(dir_.WriteFile("B.NC", Program(40)), 0);
    ASSERT_NE(b, nullptr);
    test::ProcessPendingEvents();
    EXPECT_TRUE(app->GetEditView(*b)->m_Overwrite);

    EXPECT_TRUE(frame.ExecuteCommand(59140));
    EXPECT_FALSE(app->GetEditView(*a)->m_Overwrite);
    EXPECT_FALSE(app->GetEditView(*b)->m_Overwrite);
    EXPECT_EQ(frame.StatusBarEx()->PaneText(2), "INS");
}

TEST_F(EditorDocumentsTest, AFileChangedOnDiskIsAskedAboutOnce)
{
    auto app = MakeApp();
    ASSERT_TRUE(app->InitInstance());
    const auto path = dir_.WriteFile("C.NC", "OLD\r\n");
    TextEditDocument* document = app->OpenEditorDocument(path, 0);
    ASSERT_NE(document, nullptr);
    test::ScriptedMessageBoxes boxes;
    EXPECT_FALSE(CheckChangedDocuments(*app));

    // The write time is set ahead of the clock, so it differs from the loaded one even when both
    // writes fall within one tick of the file system. The second call uses 20 seconds to differ
    // from the first as well.
    auto touch = [&](const std::string& text, int seconds) {
        dir_.WriteFile("C.NC", text);
        std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now() +
                                                   std::chrono::seconds(seconds));
    };
    touch("NEW\r\n", 10);
    boxes.Answer(DialogResult::No);
    // True means that a question was asked, not that the text was read again: after No the old
    // line is still there.
    EXPECT_TRUE(CheckChangedDocuments(*app));
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_TRUE(boxes.Shown()[0].text.contains(QStringLiteral("has been modified by another program")));
    EXPECT_EQ(document->GetLine(0).text, u"OLD");
    EXPECT_FALSE(CheckChangedDocuments(*app)) << "the same change is not asked about again";

    // A later write time counts as a new change, so the earlier No doesn't silence it. Yes loads
    // the new text and leaves the document unmodified.
    touch("NEWER\r\n", 20);
    boxes.Answer(DialogResult::Yes);
    EXPECT_TRUE(CheckChangedDocuments(*app));
    EXPECT_EQ(document->GetLine(0).text, u"NEWER");
    EXPECT_FALSE(document->IsModified());
}

}  // namespace
}  // namespace ovra
