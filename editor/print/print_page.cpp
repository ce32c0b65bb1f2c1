/*
 * Draws a single page from pieces that were wrapped beforehand, so any page can be drawn on its
 * own by its number. A page is a heading, rows filling one column and then the next, and a page
 * number; the layout supplies all positions. Each row is split first by colour and then by tabs,
 * with the measured advance of one part giving the start of the next.
 */
#include "editor/print/print_page.h"

#include "editor/view/text_edit_view_geometry.h"
#include "foundation/text_conversion.h"
#include "foundation/time_format.h"
#include "nc/text_edit_document.h"
#include "platform/core/drawing/canvas.h"

#include <algorithm>

namespace ovra {

namespace {

constexpr ColorRef kBlack = 0;

// Draws one stretch of one colour from x; tab stops count from the
// stretch's own start. Returns the stretch's advance.
int DrawStretch(Canvas& canvas, TextEditViewGeometry& geometry, const LineText& stretch, int x, int y,
                std::u16string& scratch)
{
    int offset = 0;
    std::size_t segment_start = 0;
    // Draws the text from segment_start up to end and returns its width. Both segment_start and
    // offset are read at the time of the call, so they must be updated only after it.
    const auto draw_segment = [&](std::size_t end) {
        const LineText segment = stretch.substr(segment_start, end - segment_start);
        if (!segment.empty())
            canvas.TextOut(x + offset, y, segment.View(scratch));
        return geometry.TextWidth(segment);
    };
    for (std::size_t i = 0; i < stretch.size(); ++i) {
        if (stretch[i] != u'\t')
            continue;
        // The tab itself is not drawn; it moves the offset to the next stop. If stops were 80
        // units apart, text 50 wide before a tab would put the following segment at 80.
        offset = geometry.NextTabStop(offset + draw_segment(i));
        segment_start = i + 1;
    }
    return offset + draw_segment(stretch.size());
}

// Fills the gaps between colour runs with the foreground colour. For a piece of characters 0 to 10
// with one run from 3 to 6, it draws 0 to 3 in the foreground, 3 to 6 in the run's colour and 6 to
// 10 in the foreground. The runs must come in ascending order.
void DrawPiece(Canvas& canvas, TextEditViewGeometry& geometry, const LineText& line, const PrintPiece& piece,
               ColorRef foreground, int x, int y, std::u16string& scratch)
{
    const std::size_t end = std::min(piece.start + piece.length, line.size());
    std::size_t next = piece.start;
    const auto stretch = [&](std::size_t from, std::size_t to, ColorRef colour) {
        if (to <= from)
            return;
        canvas.SetTextColor(colour);
        // x is the function's own parameter, captured by reference, so each stretch starts where
        // the one before ended.
        x += DrawStretch(canvas, geometry, line.substr(from, to - from), x, y, scratch);
    };
    for (const ColorRun& run : piece.runs) {
        const std::size_t run_start = std::clamp(run.start, next, end);
        stretch(next, run_start, foreground);
        const std::size_t run_end = std::min(run_start + run.length, end);
        stretch(run_start, run_end, run.colour);
        next = std::max(next, run_end);
    }
    stretch(next, end, foreground);
}

}  // namespace

// Without full_path the title keeps what follows the last slash of either kind, so "jobs/part.nc"
// becomes "part.nc"; a name with no slash stays whole.
PrintPageHeading MakePrintPageHeading(const std::filesystem::path& path, bool full_path, std::time_t printed_at)
{
    std::u16string title = FromUtf8(path.string());
    if (!full_path) {
        const std::size_t slash = title.find_last_of(u"/\\");
        if (slash != std::u16string::npos)
            title.erase(0, slash + 1);
    }
    return PrintPageHeading{std::move(title), FromUtf8(FormatTimeT("%m/%d/%Y", printed_at, false))};
}

void DrawPrintPage(Canvas& canvas, const PrintPageLayout& layout, const EditorPrintOptions& options,
                   const TextEditDocument& document, const std::vector<PrintPiece>& pieces, ColorRef foreground,
                   const PrintPageHeading& heading, int page, int last_page)
{
    // The row arithmetic below divides by rows_per_column, and page - 1 is cast to an unsigned
    // type, so zero rows or a page below 1 must stop here.
    if (layout.rows_per_column <= 0 || page < 1)
        return;
    ScopedCanvasState saved(canvas);
    canvas.SetBkMode(BackgroundMode::kTransparent);
    canvas.SelectPen(Pen::Solid(kBlack, 1));
    TextEditViewGeometry geometry(canvas, document, false);
    const Rect& area = layout.printable;
    const int h = layout.line_height;

    int rows_top = area.top;
    if (options.PrintHeader) {
        canvas.SetTextColor(kBlack);
        canvas.TextOut(area.left, area.top, heading.title);
        canvas.TextOut(area.right - geometry.TextWidth(heading.date), area.top, heading.date);
        canvas.MoveTo(area.left, area.top + 4 * h / 3);
        canvas.LineTo(area.right, area.top + 4 * h / 3);
        // The header uses the two rows that PrintRowsPerColumn set aside. With h at 45 the rule
        // lies 60 units below the top and the first row starts at 90.
        rows_top = area.top + 2 * h;
    }

    const std::size_t per_page = static_cast<std::size_t>(layout.RowsPerPage());
    // With 50 rows a page, page 3 starts at piece 100. The last page ends early when the pieces
    // run out.
    const std::size_t first = static_cast<std::size_t>(page - 1) * per_page;
    std::u16string scratch;
    for (std::size_t r = 0; r < per_page && first + r < pieces.size(); ++r) {
        const PrintPiece& piece = pieces[first + r];
        // With two columns of 50 rows, r = 63 lands on row 13 of the second column. With one
        // column r never reaches rows_per_column, so the column stays 0.
        const int row = static_cast<int>(r % static_cast<std::size_t>(layout.rows_per_column));
        const int column = r < static_cast<std::size_t>(layout.rows_per_column) ? 0 : 1;
        const TextLine line = document.GetLine(piece.line);
        DrawPiece(canvas, geometry, line.text, piece, foreground, layout.ColumnLeft(column), rows_top + row * h,
                  scratch);
    }

    if (options.PrintPageNumbers) {
        const std::u16string number = FromUtf8(std::to_string(page) + " of " + std::to_string(last_page));
        canvas.SetTextColor(kBlack);
        // Mirrors the header from the bottom edge: with h at 45 the rule is 60 units up and the
        // number's top 45. The two rows set aside keep text above both.
        canvas.MoveTo(area.left, area.bottom - 4 * h / 3);
        canvas.LineTo(area.right, area.bottom - 4 * h / 3);
        canvas.TextOut(area.right - geometry.TextWidth(number), area.bottom - h, number);
    }
}

}  // namespace ovra
