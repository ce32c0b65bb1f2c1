#pragma once

#include "editor/print/print_layout.h"
#include "editor/print/print_piece.h"
#include "nc/editor_print_options.h"
#include "platform/core/drawing/draw_style.h"

#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

namespace ovra {

class Canvas;
class TextEditDocument;

// What a page says besides the program.
struct PrintPageHeading {
    std::u16string title;  // the file's name, or its whole path
    std::u16string date;   // the day of printing, "%m/%d/%Y"
};

// The header's title and date: the path whole or only its last part (after
// the last '/' or '\'), the date in local time.
PrintPageHeading MakePrintPageHeading(const std::filesystem::path& path, bool full_path, std::time_t printed_at);

// Draws page `page` (from 1) of the pieces on `canvas`, whose units are
// tenths of a millimetre and whose selected font is the printer font: the
// header with its rule, the rows in one or two columns in the pieces'
// colours (the rest in `foreground`), the footer "page of last" with its rule.
// Text is drawn transparent; the canvas's state is restored afterwards.
void DrawPrintPage(Canvas& canvas, const PrintPageLayout& layout, const EditorPrintOptions& options,
                   const TextEditDocument& document, const std::vector<PrintPiece>& pieces, ColorRef foreground,
                   const PrintPageHeading& heading, int page, int last_page);

}  // namespace ovra
