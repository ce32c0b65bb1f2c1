/*
 * Prints edit views and checks what lands on each page, first on recording canvases and then
 * through Qt's printer and preview. The view's begin step cuts the document into pieces and fills
 * the shared print info with layout and page count; drawing a page reads both, and the end step
 * drops the pieces. A test therefore sets text and options first, begins, and then asks for pages.
 * The device tests run the same path through the print job and commands, and compare the page
 * count it reports with the pages that come out.
 */
#include "editor/print/print_info.h"
#include "editor/print/print_job.h"
#include "editor/view/text_edit_view.h"
#include "nc/text_edit_document.h"
#include "platform/core/drawing/recording_canvas.h"
#include "tests/support/temp_dir.h"
#include "tests/support/ui/qt_application.h"
#include "tests/support/ui/scripted_print_service.h"

#include <QImage>
#include <QPageSize>
#include <QPrintPreviewWidget>
#include <QPrinter>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

namespace ovra {
namespace {

// The recording canvas's measures in tenths of a millimetre: 2.5 mm a
// character, 4 mm a line. A page of 100 x 60 mm without margins then holds
// 11 rows a column (header and page numbers on) and 19 characters in each
// of two columns.
constexpr int kChar = 25;
constexpr int kLine = 40;
// 600 units hold 15 lines of 40; the header takes two and the page numbers two.
constexpr int kRows = 11;

// Lines read "N0 G1 X0", "N1 G1 X1" and so on. The break goes before each line but the first, so
// no empty line follows the last and the text has exactly count lines.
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

// 1 March 2025, noon local time: printed as 03/01/2025.
std::time_t FixedDay()
{
    // tm_year counts from 1900 and tm_mon from 0. The -1 lets mktime work out daylight saving
    // itself, and at noon an hour either way stays on the same date.
    std::tm day{};
    day.tm_year = 125;
    day.tm_mon = 2;
    day.tm_mday = 1;
    day.tm_hour = 12;
    day.tm_isdst = -1;
    return std::mktime(&day);
}

class PrintPageTest : public test::UiTest {
protected:
    // Zero margins make the printable area the whole page, 1000 by 600 units, so tests can state
    // positions as plain multiples of kChar and kLine.
    PrintPageTest()
    {
        view_.m_Print.LeftMargin = view_.m_Print.RightMargin = 0.0f;
        view_.m_Print.TopMargin = view_.m_Print.BottomMargin = 0.0f;
        info_.page_width_mm = 100;
        info_.page_height_mm = 60;
        info_.printed_at = FixedDay();
        // Whole lines as one text each; the colour test turns colours on.
        view_.m_Colors.ColorsOn = 0;
    }

    // The caret goes back to the start with no selection, so a later print takes the whole text
    // unless the test selects something.
    void SetText(std::u16string_view text)
    {
        document_.DeleteContents();
        document_.InsertText(text, false);
        document_.MoveTo({0, 0, -1});
    }

    // Must run before Page, and again after a change to the text, the options or the selection
    // choice, because pieces and layout are worked out here.
    void Begin() { view_.OnBeginPrinting(begin_canvas_, info_); }

    // Records page `page` on a canvas of its own.
    std::unique_ptr<RecordingCanvas> Page(int page)
    {
        // Pages count from 1. Pointers from FindText belong to the returned canvas, so a test that
        // keeps one must keep the canvas too.
        auto canvas = std::make_unique<RecordingCanvas>(metrics_);
        info_.current_page = page;
        view_.OnPrint(*canvas, info_);
        return canvas;
    }

    // The text drawn at a row of the page's body, by column.
    static std::vector<CanvasCall> RowTexts(const RecordingCanvas& canvas, int top)
    {
        // With the header on, the body's first row has its top at 2 * kLine, since the header
        // takes two lines.
        std::vector<CanvasCall> rows;
        for (const CanvasCall& call : canvas.CallsOf(CanvasVerb::kTextOut))
            if (call.rect.top == top)
                rows.push_back(call);
        return rows;
    }

    RecordingCanvas::Metrics metrics_{kChar, kLine, 30, true};
    RecordingCanvas begin_canvas_{metrics_};
    TextEditDocument document_;
    // Built from document_, so it has to be declared after it.
    TextEditView view_{document_};
    PrintInfo info_;
};

TEST_F(PrintPageTest, ASelectionPrintsItsLinesWhole)
{
    SetText(Program(20));
    document_.SetAnchor({4, 3, -1});
    document_.SetCaret({7, 0, -1});
    info_.print_selection = true;
    Begin();
    ASSERT_EQ(view_.m_PrintPieces.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(view_.m_PrintPieces[i].line, 4 + i);
        EXPECT_EQ(view_.m_PrintPieces[i].start, 0u);
        EXPECT_EQ(view_.m_PrintPieces[i].length, document_.GetLine(4 + i).text.size());
    }

    // Without the dialog's selection choice every line prints.
    info_.print_selection = false;
    Begin();
    EXPECT_EQ(view_.m_PrintPieces.size(), 20u);
    view_.OnEndPrinting();
    EXPECT_TRUE(view_.m_PrintPieces.empty());
}

TEST_F(PrintPageTest, AWrappedLineKeepsItsColourInTheNextRow)
{
    // An X word of 30 characters: 19 in the first row, the rest in the second.
    view_.m_Colors.ColorsOn = 1;
    SetText(u"X12345678901234567890123456789");
    Begin();
    ASSERT_EQ(view_.m_PrintPieces.size(), 2u);
    const auto page = Page(1);
    const auto first_row = RowTexts(*page, 2 * kLine);
    const auto second_row = RowTexts(*page, 3 * kLine);
    ASSERT_EQ(first_row.size(), 1u);
    ASSERT_EQ(second_row.size(), 1u);
    // A column is 475 units wide and 475 / 25 is 19, so the row holds the X and 18 digits, and the
    // other 11 digits go below.
    EXPECT_EQ(first_row[0].text, u"X123456789012345678");
    EXPECT_EQ(second_row[0].text, u"90123456789");
    EXPECT_EQ(first_row[0].state.text_color, view_.m_Colors.XI);
    EXPECT_EQ(second_row[0].state.text_color, view_.m_Colors.XI);
    EXPECT_EQ(second_row[0].rect.left, 0);
}

TEST_F(PrintPageTest, ThreeColumnsOfPiecesMakeTwoPagesTheSecondWithOneColumn)
{
    SetText(Program(3 * kRows));
    Begin();
    // 33 pieces at 22 a page fill one page and half of the next.
    ASSERT_EQ(info_.max_page, 2);

    const auto first = Page(1);
    const auto second = Page(2);
    // Page 1: lines 0-10 in the left column, 11-21 in the right one.
    EXPECT_EQ(first->FindText(u"N0 G1 X0")->rect.left, 0);
    EXPECT_EQ(first->FindText(u"N0 G1 X0")->rect.top, 2 * kLine);
    // The eleventh row starts at 12 * 40 = 480 and ends at 520, clear of the footer's rule at 547.
    EXPECT_EQ(first->FindText(u"N10 G1 X10")->rect.top, (2 + kRows - 1) * kLine);
    EXPECT_EQ(first->FindText(u"N11 G1 X11")->rect.left, 525);
    EXPECT_EQ(first->FindText(u"N11 G1 X11")->rect.top, 2 * kLine);
    EXPECT_EQ(first->FindText(u"N22 G1 X22"), nullptr);
    // Page 2: lines 22-32, all in the left column.
    for (const CanvasCall& call : second->CallsOf(CanvasVerb::kTextOut))
        if (call.text.starts_with(u"N")) {
            // The date and the page number do not start with N, so they stay out of this check;
            // both stand at the right.
            EXPECT_EQ(call.rect.left, 0) << std::string(call.text.begin(), call.text.end());
        }
    EXPECT_NE(second->FindText(u"N32 G1 X32"), nullptr);

    // The footers, right-aligned above the bottom margin.
    for (const auto& [canvas, number] : {std::pair{first.get(), u"1 of 2"}, std::pair{second.get(), u"2 of 2"}}) {
        const CanvasCall* footer = canvas->FindText(number);
        ASSERT_NE(footer, nullptr);
        // "1 of 2" is 6 characters or 150 units, so it starts at 850 to end at the right edge.
        EXPECT_EQ(footer->rect.left, 1000 - 6 * kChar);
        EXPECT_EQ(footer->rect.top, 600 - kLine);
        EXPECT_EQ(footer->state.text_color, 0u);
    }
}

TEST_F(PrintPageTest, HeaderAndFooterCarryTheirRules)
{
    SetText(Program(3));
    Begin();
    const auto page = Page(1);
    const CanvasCall* date = page->FindText(u"03/01/2025");
    ASSERT_NE(date, nullptr);
    EXPECT_EQ(date->rect.left, 1000 - 10 * kChar);
    EXPECT_EQ(date->rect.top, 0);
    std::vector<std::pair<Point, Point>> rules;
    for (const CanvasCall& line : page->CallsOf(CanvasVerb::kPolyline))
        rules.emplace_back(line.points.at(0), line.points.at(1));
    // Each rule lies a line and a third from its edge. The division is in whole numbers, so 160 /
    // 3 gives 53 and the rules run at 53 and 547.
    const std::vector<std::pair<Point, Point>> expected{{{0, 4 * kLine / 3}, {1000, 4 * kLine / 3}},
                                                        {{0, 600 - 4 * kLine / 3}, {1000, 600 - 4 * kLine / 3}}};
    EXPECT_EQ(rules, expected);

    // Without header and page numbers: no rules, the rows from the top,
    // and the full height in rows.
    view_.m_Print.PrintHeader = false;
    view_.m_Print.PrintPageNumbers = false;
    // The layout in info_ is checked before a page is drawn, so it has to be worked out again for
    // the new options.
    Begin();
    EXPECT_EQ(info_.layout.rows_per_column, 600 / kLine);
    const auto bare = Page(1);
    EXPECT_TRUE(bare->CallsOf(CanvasVerb::kPolyline).empty());
    EXPECT_EQ(bare->FindText(u"N0 G1 X0")->rect.top, 0);
    EXPECT_EQ(bare->FindText(u"1 of 1"), nullptr);
}

TEST_F(PrintPageTest, HeaderNamesTheFileOrItsWholePath)
{
    test::TempDir dir;
    const auto path = dir.WriteFile("PART 7.NC", "N1 G0 X0\r\n");
    ASSERT_TRUE(document_.OnOpenDocument(path));
    Begin();
    EXPECT_EQ(Page(1)->FindText(u"PART 7.NC")->rect.left, 0);

    view_.m_Print.PrintFullPath = true;
    Begin();
    const std::string full = path.string();
    EXPECT_NE(Page(1)->FindText(std::u16string(full.begin(), full.end())), nullptr);
}

TEST_F(PrintPageTest, MarginsThatLeaveNoRowGiveNoPages)
{
    SetText(Program(1'000));
    view_.m_Print.TopMargin = 1.5f;
    view_.m_Print.BottomMargin = 1.0f;
    Begin();
    // 1.5 and 1 inch are 381 and 254 units, together 635 of a 600 unit page. No pieces are kept
    // either, and asking for page 1 anyway must draw nothing.
    EXPECT_EQ(info_.max_page, 0);
    EXPECT_TRUE(view_.m_PrintPieces.empty());
    EXPECT_TRUE(Page(1)->Calls().empty());
}

TEST_F(PrintPageTest, TabsStopEveryFourCharactersWithinEachColourStretch)
{
    // Colours off: the whole piece is one stretch from the column's edge.
    SetText(u"AB\tC\t\tD");
    Begin();
    const auto page = Page(1);
    std::vector<std::pair<std::u16string, int>> drawn;
    for (const CanvasCall& call : RowTexts(*page, 2 * kLine))
        drawn.emplace_back(call.text, call.rect.left);
    // A stop comes every 100 units. The tab after AB moves on to 100; of the two after C, the
    // first reaches 200 and the second 300. Tabs are not drawn themselves, they only split the
    // text into separate calls.
    const std::vector<std::pair<std::u16string, int>> expected{
        {u"AB", 0}, {u"C", 4 * kChar}, {u"D", 12 * kChar}};
    EXPECT_EQ(drawn, expected);
}

TEST_F(PrintPageTest, AMillionLinesArePagedWithoutDrawing)
{
    std::u16string text;
    text.reserve(1'000'000 * 3);
    for (int i = 0; i < 1'000'000; ++i)
        text += u"G1\n";
    // Without the last break the text has exactly a million lines, not one more that is empty.
    text.pop_back();
    SetText(text);
    view_.m_Print.PrintTwoColumns = false;
    Begin();
    // One column gives 11 rows a page, so the count is 1,000,000 / 11 rounded up, 90,910.
    // Beginning may measure text, but must draw none.
    EXPECT_EQ(info_.max_page, (1'000'000 + kRows - 1) / kRows);
    EXPECT_TRUE(begin_canvas_.CallsOf(CanvasVerb::kTextOut).empty());
}

// Pages printed for real: to a PDF file and into the preview.
class PrintToDeviceTest : public PrintPageTest {
protected:
    PrintToDeviceTest()
    {
        SetText(Program(400));
        // Puts back the default margins and page furniture that the base class changed, so these
        // tests print on A4 as a new set of options would.
        view_.m_Print = EditorPrintOptions{};
        view_.m_Colors.ColorsOn = 1;
        printer_.setPageSize(QPageSize(QPageSize::A4));
        printer_.setOutputFormat(QPrinter::PdfFormat);
        printer_.setOutputFileName(QString::fromStdString((dir_.Path() / "out.pdf").string()));
    }

    int PdfPages() const { return test::CountPdfPages(dir_.Path() / "out.pdf"); }

    test::TempDir dir_;
    QPrinter printer_{QPrinter::HighResolution};
};

TEST_F(PrintToDeviceTest, APdfHasThePagesCountedAndThePreviewTheSame)
{
    PrintInfo info;
    info.printed_at = FixedDay();
    ASSERT_EQ(PrintEditView(view_, printer_, info), PrintJobResult::kPrinted);
    EXPECT_GT(info.max_page, 1);
    // Compares the count worked out before printing with the pages really in the file.
    EXPECT_EQ(PdfPages(), info.max_page);
    EXPECT_TRUE(view_.m_PrintPieces.empty());

    QPrinter preview_printer(QPrinter::HighResolution);
    preview_printer.setPageSize(QPageSize(QPageSize::A4));
    QPrintPreviewWidget preview(&preview_printer);
    PrintInfo preview_info;
    preview_info.printed_at = FixedDay();
    // The slot may run more than once, as the widget asks for its pages whenever it needs them, so
    // each run has to go through the whole print job.
    QObject::connect(&preview, &QPrintPreviewWidget::paintRequested,
                     [&](QPrinter* target) { PrintEditView(view_, *target, preview_info); });
    preview.resize(600, 800);
    preview.show();
    preview.updatePreview();
    test::ProcessPendingEvents();
    EXPECT_EQ(preview.pageCount(), info.max_page);
    // Set the variable to a file path to keep a picture of the preview; it has no effect on the
    // result.
    if (const char* out = std::getenv("OVRA_SAVE_PRINT_PREVIEW"))
        preview.grab().save(QString::fromUtf8(out));
}

TEST_F(PrintToDeviceTest, MarginsWiderThanThePagePrintNothing)
{
    // 12 inches are about 305 mm, more than the 210 mm width of A4.
    view_.m_Print.LeftMargin = view_.m_Print.RightMargin = 6.0f;
    PrintInfo info;
    EXPECT_EQ(PrintEditView(view_, printer_, info), PrintJobResult::kNoRoom);
    EXPECT_EQ(info.max_page, 0);
}

TEST_F(PrintToDeviceTest, APrinterThatWillNotStartPrintsNothing)
{
    // The file's folder does not exist, so the printer cannot open its output. The pieces must be
    // dropped on this way out as well.
    printer_.setOutputFileName(QString::fromStdString((dir_.Path() / "no such folder" / "out.pdf").string()));
    PrintInfo info;
    EXPECT_EQ(PrintEditView(view_, printer_, info), PrintJobResult::kStartFailed);
    EXPECT_TRUE(view_.m_PrintPieces.empty());
}

TEST_F(PrintToDeviceTest, EveryPrintCommandPrintsASelectionAlone)
{
    test::ScriptedPrintService service(dir_.Path());
    // A full print gives the page count to compare with. It has to run before the selection is
    // made, and must exceed 1 or the checks below could not tell a selection from the whole
    // program.
    const int whole = [&] {
        PrintInfo info;
        PrintEditView(view_, printer_, info);
        return info.max_page;
    }();
    ASSERT_GT(whole, 1);

    // Lines 5 to 8: one page whichever way they print.
    document_.SetAnchor({4, 0, -1});
    document_.SetCaret({7, 3, -1});

    // The scripted answer stands in for the user at the print dialog. The request records how the
    // dialog was opened, with the selection already chosen.
    service.Answer({.print = true, .selection = true});
    ASSERT_TRUE(RunPrintCommand(view_, printer_, PrintCommand::kPrint));
    ASSERT_EQ(service.Requests().size(), 1u);
    EXPECT_TRUE(service.Requests()[0].selection_available);
    EXPECT_TRUE(service.Requests()[0].selection_chosen) << "preset";
    EXPECT_EQ(test::CountPdfPages(service.OutputOf("")), 1);

    // A file name of its own, so the count below can only come from the direct print.
    printer_.setOutputFileName(QString::fromStdString((dir_.Path() / "direct.pdf").string()));
    ASSERT_TRUE(RunPrintCommand(view_, printer_, PrintCommand::kPrintDirect));
    EXPECT_EQ(test::CountPdfPages(dir_.Path() / "direct.pdf"), 1);

    ASSERT_TRUE(RunPrintCommand(view_, printer_, PrintCommand::kPreview));
    EXPECT_EQ(service.PreviewPages(), std::vector<int>{1});

    // No selection: every line again.
    document_.MoveTo({4, 0, -1});
    ASSERT_TRUE(RunPrintCommand(view_, printer_, PrintCommand::kPreview));
    // The service adds an entry for each preview, so the first 1 is still there.
    EXPECT_EQ(service.PreviewPages(), (std::vector<int>{1, whole}));
}

}  // namespace
}  // namespace ovra
