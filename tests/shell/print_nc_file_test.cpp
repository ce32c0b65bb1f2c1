/*
 * Starts the application with scripted printers and message boxes, prints NC programs, and judges
 * the result by the page count of the PDF left behind. PrintNcFile prints a file through an editor
 * window, one already open or one opened for the job, and closes it afterwards; the last test
 * drives the main frame's print commands instead. Start() has to run before either path, since
 * both work on app_. Answers to dialogs and boxes are queued before the call that raises them.
 */
#include "shell/print_nc_file.h"

#include "editor/view/text_edit_view.h"
#include "nc/text_edit_document.h"
#include "shell/frame/frame_command_ids.h"
#include "shell/main_frame.h"
#include "shell/ovradnc_app.h"
#include "shell/settings/station_settings.h"
#include "tests/shell/startup/station_start.h"
#include "tests/support/ui/scripted_print_service.h"
#include "tests/support/ui/scripted_services.h"

#include <QPageSize>
#include <QPrinter>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace ovra {
namespace {

std::string Program(int lines)
{
    std::string text;
    for (int i = 0; i < lines; ++i)
        text += "N" + std::to_string(i) + " G1 X" + std::to_string(i) + " Y-" + std::to_string(i) + "\r\n";
    return text;
}

// Binary mode keeps CR LF as two bytes, so the result can be compared byte for byte with what
// Program() wrote.
std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class PrintNcFileTest : public test::StationStart {
protected:
    // Returns void because ASSERT_TRUE can only be used in a function without a result.
    void Start()
    {
        app_ = MakeApp();
        ASSERT_TRUE(app_->InitInstance());
    }

    // Queued events run before the count, so a window whose close is still waiting in the event
    // loop is not taken for an open document.
    int OpenDocuments()
    {
        test::ProcessPendingEvents();
        return static_cast<int>(app_->CountOpenDocuments());
    }

    // The base class builds dir_ first, so its path is ready here. app_ is declared last and
    // therefore destroyed first, while the scripted services still exist.
    test::ScriptedPrintService printers_{dir_.Path()};
    test::ScriptedMessageBoxes boxes_;
    std::unique_ptr<COVRADNCApp> app_;
};

TEST_F(PrintNcFileTest, TheDefaultPrinterPrintsWithoutADialogAndTheWindowCloses)
{
    Start();
    const auto file = dir_.WriteFile("LONG.NC", Program(600));
    ASSERT_TRUE(PrintNcFile(*app_, file, "", false));
    // An empty printer name stands for the default printer, both in the call and when looking up
    // its output.
    const int one_column = test::CountPdfPages(printers_.OutputOf(""));
    EXPECT_GT(one_column, 1);
    EXPECT_EQ(printers_.DialogsShown(), 0);
    EXPECT_TRUE(boxes_.Shown().empty());
    EXPECT_EQ(OpenDocuments(), 0);

    // Two columns hold twice the rows a page.
    ASSERT_TRUE(PrintNcFile(*app_, file, "", true));
    // Rounds up, because an odd last page still needs a sheet: 9 one-column pages become 5, and 8
    // become 4.
    EXPECT_EQ(test::CountPdfPages(printers_.OutputOf("")), (one_column + 1) / 2);
}

TEST_F(PrintNcFileTest, ANamedPrinterMustExist)
{
    Start();
    const auto file = dir_.WriteFile("A.NC", Program(10));
    // The blanks and the semicolon belong to the name. It has to arrive at the print service as
    // one unbroken string, or the output would not be found under it.
    printers_.AddPrinter("Shop Laser; rm -rf ~");
    EXPECT_FALSE(PrintNcFile(*app_, file, "Office", true));
    EXPECT_EQ(OpenDocuments(), 0);
    ASSERT_TRUE(PrintNcFile(*app_, file, "Shop Laser; rm -rf ~", true));
    EXPECT_EQ(test::CountPdfPages(printers_.OutputOf("Shop Laser; rm -rf ~")), 1);

    printers_.SetNoDefaultPrinter();
    EXPECT_FALSE(PrintNcFile(*app_, file, "", true));
    // Names a printer that exists, so the missing file is the one reason left for the failure.
    EXPECT_FALSE(PrintNcFile(*app_, dir_.Path() / "missing.nc", "Shop Laser; rm -rf ~", true));
    EXPECT_TRUE(boxes_.Shown().empty());
}

TEST_F(PrintNcFileTest, AnOpenModifiedFilePrintsWhatItShowsAndAsksBeforeClosing)
{
    Start();
    const std::string on_disk = Program(5);
    const auto file = dir_.WriteFile("OPEN.NC", on_disk);
    TextEditDocument* document = app_->OpenEditorDocument(file, 0);
    ASSERT_NE(document, nullptr);
    // Far more text than the file has: the pages show the window's text.
    std::u16string added;
    for (int i = 0; i < 500; ++i)
        added += u"G1 X1\n";
    // 500 added lines against 5 on disk: a result of more than one page can only come from the
    // window's text.
    document->InsertText(added, false);
    ASSERT_TRUE(document->IsModified());

    // The question comes up inside PrintNcFile when the window closes. No discards the edit but
    // still lets the window close, which is why the file keeps its old bytes.
    boxes_.Answer(DialogResult::No);
    ASSERT_TRUE(PrintNcFile(*app_, file, "", false));
    EXPECT_GT(test::CountPdfPages(printers_.OutputOf("")), 1);
    ASSERT_EQ(boxes_.Shown().size(), 1u);
    EXPECT_TRUE(boxes_.Texts()[0].contains("OPEN.NC")) << boxes_.Texts()[0].toStdString();
    EXPECT_EQ(OpenDocuments(), 0);
    EXPECT_EQ(ReadFile(file), on_disk);
}

TEST_F(PrintNcFileTest, MarginsThatLeaveNoRowPrintNothingAndSayNothing)
{
    Start();
    // Set before the file is opened, so the new window starts with these margins.
    app_->Settings().editor_options.Print.TopMargin = 6.0f;
    app_->Settings().editor_options.Print.BottomMargin = 6.0f;
    EXPECT_FALSE(PrintNcFile(*app_, dir_.WriteFile("A.NC", Program(10)), "", true));
    EXPECT_TRUE(boxes_.Shown().empty());
    EXPECT_EQ(printers_.DialogsShown(), 0);
}

// The frame's print commands on the active editor window.
TEST_F(PrintNcFileTest, PrintCommandsPresetTheSelectionAndPreviewTheSamePages)
{
    Start();
    CMainFrame& frame = *app_->MainFrame();
    TextEditDocument* document = app_->OpenEditorDocument(dir_.WriteFile("A.NC", Program(400)), 0);
    ASSERT_NE(document, nullptr);
    test::ProcessPendingEvents();

    // Direct print: every line on the application's printer, no dialog.
    app_->Printer().setOutputFormat(QPrinter::PdfFormat);
    // A fixed page size keeps the page count independent of the machine's own default paper.
    app_->Printer().setPageSize(QPageSize(QPageSize::A4));
    app_->Printer().setOutputFileName(QString::fromStdString((dir_.Path() / "direct.pdf").string()));
    ASSERT_TRUE(frame.ExecuteCommand(command_id::kFilePrintDirect));
    const int all_pages = test::CountPdfPages(dir_.Path() / "direct.pdf");
    EXPECT_GT(all_pages, 1);
    EXPECT_EQ(printers_.DialogsShown(), 0);

    ASSERT_TRUE(frame.ExecuteCommand(command_id::kFilePrintPreview));
    ASSERT_EQ(printers_.PreviewPages().size(), 1u);
    EXPECT_EQ(printers_.PreviewPages()[0], all_pages);

    // With a selection the dialog offers it, chosen; taking it prints lines 5-8.
    document->SetAnchor({4, 3, -1});
    document->SetCaret({7, 0, -1});
    printers_.Answer({true, true});
    ASSERT_TRUE(frame.ExecuteCommand(command_id::kFilePrint));
    ASSERT_EQ(printers_.Requests().size(), 1u);
    EXPECT_TRUE(printers_.Requests()[0].selection_available);
    EXPECT_TRUE(printers_.Requests()[0].selection_chosen);
    EXPECT_EQ(test::CountPdfPages(printers_.OutputOf("")), 1);

    // Margins that leave no row: a message, nothing printed.
    app_->GetEditView(*document)->m_Print.LeftMargin = 5.0f;
    app_->GetEditView(*document)->m_Print.RightMargin = 5.0f;
    // The command still reports true because it was handled; the failure is told by the message
    // box. PrintNcFile does the opposite: it returns false and stays silent.
    ASSERT_TRUE(frame.ExecuteCommand(command_id::kFilePrintDirect));
    EXPECT_EQ(boxes_.Texts(), (std::vector<QString>{"The page margins leave no room to print."}));
}

}  // namespace
}  // namespace ovra
