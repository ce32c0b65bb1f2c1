#include "editor/print/print_layout.h"

#include "editor/view/text_edit_view_geometry.h"
#include "nc/text_line.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace ovra {

namespace {

// Inches to tenths of a millimetre, truncated. Settings files are outside
// input: NaN and negative margins count as none, and a margin beyond any
// paper is held where the product still fits an int.
int MarginTenths(float inches)
{
    if (!std::isfinite(inches) || inches <= 0.0f)
        return std::isinf(inches) && inches > 0.0f ? 1'000'000 : 0;
    return static_cast<int>(std::min(static_cast<double>(inches), 1'000'000.0 / 254.0) * 254.0);
}

bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit < 0xE000; }
bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit < 0xDC00; }

// How many characters from `start` make the piece: the boundary whose width
// is nearest to `width`, at least one character.
std::size_t PieceLength(const LineText& text, std::size_t start, int width, TextEditViewGeometry& geometry)
{
    const std::size_t rest = text.size() - start;
    const auto measure = [&](std::size_t count) {
        return static_cast<std::int64_t>(geometry.TextWidthWithTabs(text.substr(start, count)));
    };
    // Grow a bound by doubling, so that a piece costs about its own length
    // to measure however long the line is.
    std::size_t fits = 0;   // width(fits) <= width
    std::size_t bound = 1;  // width(bound) > width, or bound == rest
    while (bound < rest && measure(bound) <= width) {
        fits = bound;
        bound = bound > rest / 2 ? rest : bound * 2;
    }
    if (bound >= rest && measure(rest) <= width)
        return rest;
    // The largest count that fits, then the nearer of it and the next one.
    std::size_t lo = fits;
    std::size_t hi = bound;  // does not fit
    while (hi - lo > 1) {
        const std::size_t mid = lo + (hi - lo) / 2;
        (measure(mid) <= width ? lo : hi) = mid;
    }
    std::size_t count = lo;
    if (std::abs(measure(hi) - width) < std::abs(width - measure(lo)))
        count = hi;
    if (count == 0)
        count = 1;
    // A surrogate pair stays whole.
    const std::size_t end = start + count;
    if (end < text.size() && IsLowSurrogate(text[end]) && IsHighSurrogate(text[end - 1]))
        count = count > 1 ? count - 1 : 2;
    return std::min(count, rest);
}

}  // namespace

int PrintPageLayout::ColumnWidth() const
{
    const int width = printable.right - printable.left;
    return two_columns ? width / 2 - kHalfGutter : width;
}

int PrintPageLayout::ColumnLeft(int column) const
{
    if (column == 0 || !two_columns)
        return printable.left;
    return printable.left + (printable.right - printable.left) / 2 + kHalfGutter;
}

Rect PrintableRect(const EditorPrintOptions& options, int page_width_mm, int page_height_mm)
{
    const auto tenths = [](int mm) { return static_cast<int>(std::clamp<std::int64_t>(std::int64_t{mm} * 10, 0, 1'000'000)); };
    return Rect{MarginTenths(options.LeftMargin), MarginTenths(options.TopMargin),
                tenths(page_width_mm) - MarginTenths(options.RightMargin),
                tenths(page_height_mm) - MarginTenths(options.BottomMargin)};
}

int PrintRowsPerColumn(const Rect& printable, int line_height, const EditorPrintOptions& options)
{
    if (line_height <= 0 || printable.bottom <= printable.top)
        return 0;
    int rows = (printable.bottom - printable.top) / line_height;
    if (options.PrintHeader)
        rows -= 2;
    if (options.PrintPageNumbers)
        rows -= 2;
    return std::max(rows, 0);
}

PrintPageLayout MakePrintPageLayout(const EditorPrintOptions& options, int page_width_mm, int page_height_mm,
                                    int line_height)
{
    PrintPageLayout layout;
    layout.printable = PrintableRect(options, page_width_mm, page_height_mm);
    layout.line_height = std::max(line_height, 1);
    layout.two_columns = options.PrintTwoColumns;
    layout.rows_per_column = PrintRowsPerColumn(layout.printable, layout.line_height, options);
    // No room across the page is no room at all.
    if (layout.ColumnWidth() <= 0)
        layout.rows_per_column = 0;
    return layout;
}

int PrintPageCount(std::size_t pieces, int rows_per_page)
{
    if (rows_per_page <= 0)
        return 0;
    const std::size_t rows = static_cast<std::size_t>(rows_per_page);
    return static_cast<int>(std::min<std::size_t>((pieces + rows - 1) / rows, 2'000'000'000));
}

void WrapLineForPrint(std::size_t line_index, int width, const LineText& text, const std::vector<ColorRun>& runs,
                      TextEditViewGeometry& geometry, std::vector<PrintPiece>& pieces)
{
    const std::size_t length = text.size();
    if (length == 0) {
        pieces.push_back(PrintPiece{line_index, 0, 0, {}});
        return;
    }
    std::size_t next_run = 0;
    for (std::size_t start = 0; start < length;) {
        const std::size_t end = start + PieceLength(text, start, width, geometry);
        PrintPiece piece{line_index, start, end - start, {}};
        while (next_run < runs.size() && runs[next_run].start < end) {
            const ColorRun& run = runs[next_run];
            const std::size_t run_end = std::min(run.start + run.length, length);
            const std::size_t from = std::max(run.start, start);
            const std::size_t to = std::min(run_end, end);
            if (to > from)
                piece.runs.push_back(ColorRun{run.colour, from, to - from});
            if (run_end > end)
                break;  // carried on into the next piece
            ++next_run;
        }
        pieces.push_back(std::move(piece));
        start = end;
    }
}

}  // namespace ovra
