// TextEditView: printing its program.
#include "editor/print/print_info.h"
#include "editor/print/print_layout.h"
#include "editor/print/print_page.h"
#include "editor/view/text_edit_view.h"
#include "editor/view/text_edit_view_geometry.h"
#include "platform/core/drawing/canvas.h"
#include "platform/ui/print_service.h"
#include "platform/ui/service.h"
#include "platform/ui/wait_cursor.h"

#include <algorithm>

namespace ovra {

namespace {

// Printing first settles the printer and the range, then measures and wraps the lines into
// m_PrintPieces, and finally draws single pages from those pieces. The layout, heading and page
// count travel between the steps in the PrintInfo. Measuring and drawing both select PrinterFont,
// since pieces wrapped for one font would not fit the columns in another.
constexpr int kDefaultPrinterFontTenths = 100;  // 10 points

}  // namespace

bool TextEditView::OnPreparePrinting(PrintInfo& info, QPrinter& printer)
{
    info.selection_available = document_.HasSelection();
    info.print_selection = info.selection_available;
    PrintDialogRequest request{info.selection_available, info.print_selection, this};
    if (!CurrentService<PrintService>().ChoosePrinter(printer, request))
        return false;
    // The dialog's choice counts only when there is a selection to print.
    info.print_selection = info.selection_available && request.selection_chosen;
    return true;
}

Rect TextEditView::PrintableRect(int page_width_mm, int page_height_mm) const
{
    // The qualifier is needed: the member of the same name would hide the free function.
    return ovra::PrintableRect(m_Print, page_width_mm, page_height_mm);
}

Font TextEditView::PrinterFont() const
{
    LogFont font = m_PrinterFont;
    // Height and face are defaulted separately, in a copy, so m_PrinterFont keeps its unset
    // values.
    if (font.height == 0)
        font.height = kDefaultPrinterFontTenths;
    if (font.face_name.empty())
        font.face_name = u"Courier New";   // no font chosen yet: a fixed-pitch one, as on the screen
    return Font::FromPointLogFont(font);
}

void TextEditView::OnBeginPrinting(Canvas& canvas, PrintInfo& info)
{
    canvas.SetBkMode(BackgroundMode::kTransparent);
    // Must come before the geometry, which measures with the font selected on the canvas.
    canvas.SelectFont(PrinterFont());
    TextEditViewGeometry geometry(canvas, document_, false);
    info.layout = MakePrintPageLayout(m_Print, info.page_width_mm, info.page_height_mm, geometry.LineHeight());
    info.heading = MakePrintPageHeading(document_.FileStatus().fullName, m_Print.PrintFullPath,
                                        info.printed_at ? *info.printed_at : std::time(nullptr));
    m_PrintPieces.clear();
    info.max_page = 0;
    info.current_page = 1;
    // Nothing fits: no pieces to measure (a million lines would cost time
    // for a run that prints nothing).
    if (info.layout.rows_per_column == 0)
        return;

    std::size_t first = 0;
    // A document without lines gives 0 here; a bare subtraction would wrap to a huge index.
    std::size_t last = std::max<std::size_t>(document_.LineCount(), 1) - 1;
    if (info.print_selection && document_.HasSelection()) {
        const TextPosition& a = document_.Anchor();
        const TextPosition& b = document_.Caret();
        first = std::min(a.line, b.line);
        last = std::min(std::max(a.line, b.line), last);
    }
    WaitCursor wait;
    const int width = info.layout.ColumnWidth();
    std::vector<ColorRun> runs;
    for (std::size_t index = first; index <= last; ++index) {
        const TextLine line = document_.GetLine(index);
        // The buffer is reused, so the previous line's colors must go even when colors are off.
        runs.clear();
        if (m_Colors.ColorsOn != 0)
            line.GetColorRuns(runs, m_Colors, m_BlockSkip);
        WrapLineForPrint(index, width, line.text, runs, geometry, m_PrintPieces);
    }
    info.max_page = PrintPageCount(m_PrintPieces.size(), info.layout.RowsPerPage());
}

void TextEditView::OnPrint(Canvas& canvas, PrintInfo& info)
{
    ScopedCanvasState saved(canvas);
    canvas.SelectFont(PrinterFont());
    DrawPrintPage(canvas, info.layout, m_Print, document_, m_PrintPieces, m_Colors.Foreground, info.heading,
                  info.current_page, info.max_page);
}

void TextEditView::OnEndPrinting()
{
    // Swapping with an empty vector releases the memory, which clear() would keep.
    std::vector<PrintPiece>().swap(m_PrintPieces);
}

}  // namespace ovra
