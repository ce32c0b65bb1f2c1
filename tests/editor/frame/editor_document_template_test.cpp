/*
 * Checks the template's list of open documents: what enters it, in which order, and what takes a
 * document off again. Opening a file or creating a new document adds an entry with its own frame
 * and views, and closing that frame removes it. The fixture counts closed frames through the
 * template's hook. After a close, pending events are processed before the list or the area is
 * read.
 */
#include "editor/frame/child_frame.h"
#include "editor/frame/editor_document_template.h"
#include "editor/view/text_edit_view.h"
#include "nc/text_edit_document.h"
#include "tests/support/temp_dir.h"
#include "tests/support/ui/qt_application.h"
#include "tests/support/ui/scripted_services.h"

#include <QMdiArea>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace ovra {
namespace {

class EditorDocumentTemplateTest : public test::UiTest {
protected:
    EditorDocumentTemplateTest()
    {
        area_->resize(800, 600);
        area_->show();
        documents_.SetMdiArea(area_.get());
        // The hook captures the fixture and only counts, so a test can tell whether closing a
        // frame reached the template.
        documents_.SetFrameCloseHook([this] { ++closed_; });
    }

    std::vector<TextEditDocument*> OpenDocuments() const
    {
        std::vector<TextEditDocument*> open;
        // GetNextDoc returns the document at the position and moves the position on, which is why
        // the loop has no step of its own. An empty list starts with a false position and gives an
        // empty vector.
        for (DocumentPosition position = documents_.GetFirstDocPosition(); position;)
            open.push_back(documents_.GetNextDoc(position));
        return open;
    }

    test::TempDir dir_;
    std::unique_ptr<QMdiArea> area_ = std::make_unique<QMdiArea>();
    EditorDocumentTemplate documents_;
    int closed_ = 0;
};

TEST_F(EditorDocumentTemplateTest, OpensEachFileOnceAndListsThemInOpeningOrder)
{
    const auto first = dir_.WriteFile("O1000.NC", "%\nO1000\nG0 X0\n%\n");
    const auto second = dir_.WriteFile("O2000.NC", "%\nO2000\n%\n");
    // The link differs from the real file in its whole name, so only resolving it on disk can show
    // that both are the same file. The "." variant below differs in spelling alone.
    std::filesystem::create_symlink(first, dir_.Path() / "link.nc");

    TextEditDocument* a = documents_.OpenDocumentFile(first);
    TextEditDocument* b = documents_.OpenDocumentFile(second);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->GetLine(1).text, u"O1000");
    EXPECT_EQ(OpenDocuments(), (std::vector<TextEditDocument*>{a, b}));
    EXPECT_EQ(area_->activeSubWindow(), documents_.FrameOf(*b));

    // The same file under other names activates the open document.
    for (const std::filesystem::path& name : {dir_.Path() / "." / "O1000.NC", dir_.Path() / "link.nc"}) {
        EXPECT_EQ(documents_.OpenDocumentFile(name), a) << name;
        EXPECT_EQ(area_->activeSubWindow(), documents_.FrameOf(*a)) << name;
    }
    EXPECT_EQ(documents_.CountDocuments(), 2u);

    CChildFrame* frame = documents_.FrameOf(*a);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(documents_.GetEditView(*a), frame->GetEditView());
    EXPECT_EQ(&documents_.GetEditView(*a)->GetDocument(), a);
    EXPECT_EQ(documents_.GetPlotView(*a), frame->GetPlotView());
    EXPECT_NE(frame->GetPlotView(), nullptr);
    // The window title of an opened file is its full path, not just its name.
    EXPECT_EQ(frame->windowTitle().toStdString(), first.string());
}

TEST_F(EditorDocumentTemplateTest, ClosedFrameTakesItsDocumentOffTheList)
{
    TextEditDocument* a = documents_.OpenDocumentFile(dir_.WriteFile("a.nc", "G1\n"));
    TextEditDocument* b = documents_.OpenDocumentFile(dir_.WriteFile("b.nc", "G2\n"));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);

    // The frame takes its document with it, so from here on only the other pointer is used.
    ASSERT_TRUE(documents_.FrameOf(*a)->close());
    test::ProcessPendingEvents();

    EXPECT_EQ(closed_, 1);
    EXPECT_EQ(OpenDocuments(), (std::vector<TextEditDocument*>{b}));
    EXPECT_EQ(documents_.GetEditView(*b), documents_.FrameOf(*b)->GetEditView());
}

TEST_F(EditorDocumentTemplateTest, FileThatCannotBeReadIsReportedAndOpensNothing)
{
    // Has to exist before the failing calls, because each of them shows a message box.
    test::ScriptedMessageBoxes boxes;
    // A folder does exist under its name, so this case passes a mere test for existence and fails
    // only when it is read as a file.
    std::filesystem::create_directory(dir_.Path() / "folder.nc");

    EXPECT_EQ(documents_.OpenDocumentFile(dir_.Path() / "missing.nc"), nullptr);
    EXPECT_EQ(documents_.OpenDocumentFile(dir_.Path() / "folder.nc"), nullptr);

    ASSERT_EQ(boxes.Shown().size(), 2u);
    EXPECT_TRUE(boxes.Texts()[0].contains(QStringLiteral("missing.nc")));
    EXPECT_TRUE(boxes.Texts()[1].contains(QStringLiteral("folder.nc")));
    // A failed open must leave nothing behind, neither an entry in the list nor an empty frame in
    // the area.
    EXPECT_EQ(documents_.CountDocuments(), 0u);
    EXPECT_FALSE(documents_.GetFirstDocPosition());
    EXPECT_TRUE(area_->subWindowList().isEmpty());
}

TEST_F(EditorDocumentTemplateTest, NothingOpensBeforeThereIsAnMdiArea)
{
    EditorDocumentTemplate early;
    // The file itself is readable, so the missing area is the only reason to get null.
    EXPECT_EQ(early.OpenDocumentFile(dir_.WriteFile("a.nc", "G1\n")), nullptr);
    EXPECT_EQ(early.CountDocuments(), 0u);
}

TEST_F(EditorDocumentTemplateTest, NewDocumentsAreNumberedForTheWholeRun)
{
    TextEditDocument* first = documents_.NewDocument();
    TextEditDocument* second = documents_.NewDocument();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(documents_.FrameOf(*first)->windowTitle(), QStringLiteral("OvraDNC LT1"));
    EXPECT_EQ(documents_.FrameOf(*second)->windowTitle(), QStringLiteral("OvraDNC LT2"));
    EXPECT_EQ(documents_.FrameOf(*second)->DocumentTitle(), QStringLiteral("OvraDNC LT2"));

    // A closed number is not given again; an opened file keeps its path.
    documents_.FrameOf(*second)->close();
    test::ProcessPendingEvents();
    TextEditDocument* third = documents_.NewDocument();
    EXPECT_EQ(documents_.FrameOf(*third)->windowTitle(), QStringLiteral("OvraDNC LT3"));
    const std::filesystem::path file = dir_.WriteFile("a.nc", "G1\n");
    TextEditDocument* opened = documents_.OpenDocumentFile(file);
    // DocumentTitle gives the bare file name, while the window title holds the whole path.
    EXPECT_EQ(documents_.FrameOf(*opened)->DocumentTitle(), QStringLiteral("a.nc"));
}

TEST_F(EditorDocumentTemplateTest, FramesMayOutliveTheTemplate)
{
    {
        // The inner scope destroys the template while its frame lives on in area_, with the hook
        // already set. The hook would raise closed_ if the frame could still reach it, so the
        // count has to stay 0.
        EditorDocumentTemplate short_lived;
        short_lived.SetMdiArea(area_.get());
        short_lived.SetFrameCloseHook([this] { ++closed_; });
        ASSERT_NE(short_lived.OpenDocumentFile(dir_.WriteFile("a.nc", "G1\n")), nullptr);
    }
    // Neither closing nor destroying the frame reaches the template that is gone.
    ASSERT_EQ(area_->subWindowList().size(), 1);
    area_->subWindowList().front()->close();
    test::ProcessPendingEvents();
    EXPECT_EQ(closed_, 0);
    EXPECT_TRUE(area_->subWindowList().isEmpty());
}

}  // namespace
}  // namespace ovra
