/*
 * Exercises scrolling, saving and closing of documents opened through the template, using real
 * files in a temporary directory. The fixture installs a host that passes scroll requests back to
 * that same template, which closes the loop from one view to the others. Scripted dialogs and
 * message boxes stand in for the user: an answer is given before the call that needs it, and the
 * boxes shown can be examined afterwards.
 */
#include "editor/frame/child_frame.h"
#include "editor/frame/document_commands.h"
#include "editor/frame/editor_document_template.h"
#include "editor/host/editor_host.h"
#include "editor/view/text_edit_view.h"
#include "nc/text_edit_document.h"
#include "platform/ui/qt_text.h"
#include "tests/support/temp_dir.h"
#include "tests/support/ui/qt_application.h"
#include "tests/support/ui/scripted_services.h"

#include <QMdiArea>
#include <QPointer>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace ovra {
namespace {

// The host the shell installs, reduced to the editor's template.
class TemplateHost final : public EditorHost {
public:
    // Keeps only a reference, so the template has to outlive the host.
    explicit TemplateHost(EditorDocumentTemplate& documents) : documents_(documents) {}
    void ScrollAllEditorViews(int lines) override { documents_.ScrollAllEditorViews(lines); }
    // Counts before passing the call on, so a test can tell one broadcast from a chain of them.
    void BroadcastVScroll(TextEditView* sender, int top_line) override
    {
        ++broadcasts;
        documents_.BroadcastVScroll(sender, top_line);
    }
    void ShowCaretPosition(std::size_t, std::size_t) override {}
    TextEditDocument* GetActiveEditorDocument() override { return nullptr; }
    void EndCompare() override {}
    TextEditDocument* OpenEditorDocument(const std::filesystem::path& path, int) override
    {
        return documents_.OpenDocumentFile(path);
    }
    int broadcasts = 0;

private:
    EditorDocumentTemplate& documents_;
};

// Builds numbered lines with CR LF ends: Program(2) gives "N0 G1 X0" and "N1 G1 X1", each followed
// by a line end.
std::string Program(int lines)
{
    std::string text;
    for (int i = 0; i < lines; ++i)
        text += "N" + std::to_string(i) + " G1 X" + std::to_string(i) + "\r\n";
    return text;
}

class DocumentCommandsTest : public test::UiTest {
protected:
    DocumentCommandsTest()
    {
        area_->resize(900, 700);
        area_->show();
        // Has to come before the first Open(), since a template without an MDI area opens nothing.
        documents_.SetMdiArea(area_.get());
    }

    CChildFrame& Open(const std::string& name, const std::string& text)
    {
        TextEditDocument* document = documents_.OpenDocumentFile(dir_.WriteFile(name, text));
        EXPECT_NE(document, nullptr);
        test::ProcessPendingEvents();
        return *documents_.FrameOf(*document);
    }

    // Members are destroyed in reverse order: the host is uninstalled first, then the host and the
    // template go, then the area with its frames. The host thus never refers to a dead template,
    // and the frames outlive the template. The directory goes last.
    test::TempDir dir_;
    std::unique_ptr<QMdiArea> area_ = std::make_unique<QMdiArea>();
    EditorDocumentTemplate documents_;
    TemplateHost host_{documents_};
    ScopedEditorHost installed_{&host_};
};

TEST_F(DocumentCommandsTest, ThreeViewsScrollTogether)
{
    std::vector<TextEditView*> views;
    for (const char* name : {"A.NC", "B.NC", "C.NC"})
        views.push_back(Open(name, Program(300)).GetEditView());

    // "Scroll bar scrolls all": the others follow the bar of the first.
    views[0]->m_ScrollBarScrollsAll = true;
    views[0]->OnVScrollRequest(ScrollRequest::kThumbPosition, 120);
    for (TextEditView* view : views)
        EXPECT_EQ(view->TopLine(), 120);
    EXPECT_EQ(host_.broadcasts, 1);
    views[0]->m_ScrollBarScrollsAll = false;
    // With the flag off, only the first view moves, which leaves the views at different lines for
    // the wheel check.
    views[0]->OnVScrollRequest(ScrollRequest::kLineDown);
    EXPECT_EQ(views[0]->TopLine(), 121);
    EXPECT_EQ(views[1]->TopLine(), 120);

    // "Wheel scrolls all": every view moves by the notch's lines.
    views[2]->m_WheelScrollsAll = true;
    // -120 is one standard wheel notch downwards, here three lines. Unlike the scroll bar, which
    // sets one position for all, the wheel moves each view from where it is: 121 becomes 124 and
    // 120 becomes 123.
    views[2]->OnMouseWheel(-120);
    EXPECT_EQ(views[0]->TopLine(), 124);
    EXPECT_EQ(views[1]->TopLine(), 123);
    EXPECT_EQ(views[2]->TopLine(), 123);
}

TEST_F(DocumentCommandsTest, SavedEditsReopenEqualAndClearTheModifiedFlag)
{
    CChildFrame& frame = Open("P.NC", "%\r\nO1000\r\nM30\r\n%");
    TextEditDocument& document = frame.GetDocument();
    // Lines count from 0, so this is the start of the M30 line and the new block lands in front of
    // it.
    document.MoveTo({2, 0, -1});
    document.InsertText(u"N10 G00 X\u00e9\n", true);
    ASSERT_TRUE(document.IsModified());

    ASSERT_TRUE(SaveDocument(frame));
    EXPECT_FALSE(document.IsModified());
    // The inserted "\n" is written as CR LF like the rest of the file, U+00E9 becomes the two
    // UTF-8 bytes C3 A9, and the last line still has no line end.
    EXPECT_EQ(test::TempDir::ReadFile(frame.PathName()), "%\r\nO1000\r\nN10 G00 X\xc3\xa9\r\nM30\r\n%");
    TextEditDocument reopened;
    ASSERT_TRUE(reopened.OnOpenDocument(frame.PathName()));
    ASSERT_EQ(reopened.LineCount(), document.LineCount());
    for (std::size_t i = 0; i < document.LineCount(); ++i)
        EXPECT_EQ(reopened.GetLine(i).text, document.GetLine(i).text.ToU16String()) << i;

    // Save As writes the new file, and the frame shows it from then on.
    test::ScriptedFileDialogs dialogs;
    const auto other = dir_.Path() / "COPY.NC";
    dialogs.Answer(PathToQString(other));
    document.InsertText(u"X", true);
    ASSERT_TRUE(SaveDocumentAs(frame));
    EXPECT_EQ(frame.PathName(), other);
    EXPECT_EQ(frame.windowTitle(), PathToQString(other));
    EXPECT_TRUE(std::filesystem::exists(other));
    // The template finds the open document under its new path instead of loading the file a second
    // time.
    EXPECT_EQ(documents_.OpenDocumentFile(other), &document);
    dialogs.Cancel();
    EXPECT_FALSE(SaveDocumentAs(frame));
}

TEST_F(DocumentCommandsTest, AFailedSaveShowsTheMessageAndStaysModified)
{
    CChildFrame& frame = Open("GONE.NC", "M30");
    frame.GetDocument().InsertText(u"X", true);
    // A missing folder makes the write fail even for a user with full rights, which a read-only
    // file would not.
    frame.SetPathName(dir_.Path() / "no such folder" / "GONE.NC");
    test::ScriptedMessageBoxes boxes;
    EXPECT_FALSE(SaveDocument(frame));
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_TRUE(boxes.Shown()[0].text.contains(QStringLiteral("no such folder")));
    EXPECT_TRUE(frame.GetDocument().IsModified());
}

TEST_F(DocumentCommandsTest, ClosingAModifiedDocumentAsks)
{
    QPointer<CChildFrame> frame = &Open("Q.NC", "G00\r\nM30");
    frame->GetDocument().MoveTo({0, 0, -1});
    frame->GetDocument().InsertText(u"N5 ", true);
    test::ScriptedMessageBoxes boxes;

    boxes.Answer(DialogResult::Cancel);
    EXPECT_FALSE(CloseDocument(*frame));
    test::ProcessPendingEvents();
    // Has to stop the test on failure, because the steps below use the frame again.
    ASSERT_FALSE(frame.isNull());
    EXPECT_EQ(documents_.CountDocuments(), 1u);
    ASSERT_EQ(boxes.Texts().size(), 1u);
    EXPECT_EQ(boxes.Texts()[0], QStringLiteral("Save changes to Q.NC?"));
    EXPECT_EQ(boxes.Shown()[0].buttons, MessageButtons::YesNoCancel);

    // Yes saves, then closes.
    boxes.Answer(DialogResult::Yes);
    // Copied before closing, as the frame that holds it is destroyed by then.
    const auto path = frame->PathName();
    EXPECT_TRUE(CloseDocument(*frame));
    test::ProcessPendingEvents();
    EXPECT_TRUE(frame.isNull());
    EXPECT_EQ(test::TempDir::ReadFile(path), "N5 G00\r\nM30");
    EXPECT_EQ(documents_.CountDocuments(), 0u);

    // No discards; an unmodified document closes without a question.
    QPointer<CChildFrame> second = &Open("R.NC", "M30");
    second->GetDocument().InsertText(u"X", true);
    boxes.Answer(DialogResult::No);
    EXPECT_TRUE(CloseDocument(*second));
    // The inserted X existed only in memory, so the file keeps its old content.
    EXPECT_EQ(test::TempDir::ReadFile(dir_.Path() / "R.NC"), "M30");
    QPointer<CChildFrame> third = &Open("S.NC", "M30");
    EXPECT_TRUE(CloseDocument(*third));
    // One question each for Cancel, Yes and No; closing the unmodified S.NC adds none.
    EXPECT_EQ(boxes.Shown().size(), 3u);
}

}  // namespace
}  // namespace ovra
