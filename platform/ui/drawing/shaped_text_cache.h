#pragma once

#include <QFont>
#include <QGlyphRun>
#include <QList>

#include <memory>
#include <string_view>

namespace ovra {

// A text shaped once in one font: its advance and its glyphs, ready to draw
// without shaping again (QPainter::drawGlyphRun).
struct ShapedText {
    int width = 0;       // the advance, rounded as QFontMetrics rounds it
    qreal baseline = 0;  // from the top of the line to the glyphs' baseline
    QList<QGlyphRun> runs;
};

// The texts shaped in one font on this thread.
class ShapedTextStore;

// Shaping (HarfBuzz, through QTextLayout) is most of what text costs, and the
// windows draw the same texts again and again: a cell is measured and then
// drawn, and a dashboard repaints every second with names and states that
// rarely change. So each thread keeps the texts it has shaped, per font, for
// every canvas it makes: measuring, drawing and the next paint shape nothing
// again. The cache holds at most about 512 K characters per thread; past
// that it starts afresh.
//
// The store for `font` on this thread (the same one for equal fonts).
std::shared_ptr<ShapedTextStore> ShapedTextStoreFor(const QFont& font);

// `text` shaped in the store's font as one line (CR and LF as blanks). The
// reference is valid until the next ShapeText or ClearShapedTextCache on
// this thread.
const ShapedText& ShapeText(ShapedTextStore& store, std::u16string_view text);

// Empties this thread's cache (benchmarks of a first paint).
void ClearShapedTextCache();

}  // namespace ovra
