#pragma once

#include "editor/print/print_piece.h"
#include "nc/editor_print_options.h"
#include "platform/core/drawing/rect.h"

#include <cstddef>
#include <vector>

namespace ovra {

class LineText;
class TextEditViewGeometry;

// Where a printed page puts things, in tenths of a millimetre from the
// paper's top-left corner, y growing downwards (the page painter's canvas is
// scaled so that one unit is 0.1 mm).
struct PrintPageLayout {
    // Half the 5-mm gutter between two columns.
    static constexpr int kHalfGutter = 25;

    Rect printable;
    int line_height = 1;
    int rows_per_column = 0;
    bool two_columns = false;

    int RowsPerPage() const { return two_columns ? 2 * rows_per_column : rows_per_column; }
    int ColumnWidth() const;
    int ColumnLeft(int column) const;
};

// The paper less the margins, each margin (inches) turned into tenths of a
// millimetre and truncated. A margin that is not a number, or negative,
// counts as 0; a huge one leaves an empty rectangle.
Rect PrintableRect(const EditorPrintOptions& options, int page_width_mm, int page_height_mm);

// Whole rows of that line height in the printable height, less two for the
// header and two for the page numbers when they are printed; never below 0.
int PrintRowsPerColumn(const Rect& printable, int line_height, const EditorPrintOptions& options);

PrintPageLayout MakePrintPageLayout(const EditorPrintOptions& options, int page_width_mm, int page_height_mm,
                                    int line_height);

// Pages for that many pieces: rounded up; 0 when no row fits.
int PrintPageCount(std::size_t pieces, int rows_per_page);

// Appends the line's pieces for a column `width` wide: each piece ends at the
// character boundary nearest to the width, measured (tabs included) from the
// piece's start; the colour runs are cut at the pieces' edges and carried on.
// An empty line gives one empty piece; a column narrower than one character
// still takes one character (a surrogate pair whole) a piece.
void WrapLineForPrint(std::size_t line_index, int width, const LineText& text, const std::vector<ColorRun>& runs,
                      TextEditViewGeometry& geometry, std::vector<PrintPiece>& pieces);

}  // namespace ovra
