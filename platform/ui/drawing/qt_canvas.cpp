#include "platform/ui/drawing/qt_canvas.h"

#include "platform/ui/color_conversion.h"
#include "platform/ui/drawing/drawing_conversion.h"
#include "platform/ui/drawing/font_maker.h"
#include "platform/ui/drawing/shaped_text_cache.h"
#include "platform/ui/drawing/system_colors_service.h"

#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QGlyphRun>
#include <QRawFont>
#include <QString>
#include <QVarLengthArray>

#include <algorithm>
#include <limits>
#include <cmath>
#include <numbers>
#include <vector>

namespace ovra {

namespace {

QPen QtPenOf(const Pen& pen)
{
    if (pen.style == PenStyle::kNull)
        return QPen(Qt::NoPen);
    QPen result(ToQColor(pen.color));
    if (pen.width <= 1) {
        // Cosmetic one-pixel lines; the flat cap leaves the end point out, as
        // LineTo does.
        result.setWidth(1);
        result.setCosmetic(true);
        result.setCapStyle(Qt::FlatCap);
        result.setJoinStyle(Qt::MiterJoin);
        if (pen.style == PenStyle::kDot)
            result.setDashPattern({1.0, 1.0});
    } else {
        // GDI's wide pens have round ends and joins.
        result.setWidth(pen.width);
        result.setCapStyle(Qt::RoundCap);
        result.setJoinStyle(Qt::RoundJoin);
    }
    return result;
}

// Shapes are stroked through pixel centres, so a 1-pixel outline of
// (0, 0, 10, 10) lies on columns and rows 0 and 9.
QPointF PixelCentre(Point point)
{
    return {PaintCoordinate(point.x) + 0.5, PaintCoordinate(point.y) + 0.5};
}

QRectF OutlinePath(const Rect& rect)
{
    const QRect pixels = ToQRect(rect);
    return QRectF(pixels.x() + 0.5, pixels.y() + 0.5, pixels.width() - 1.0, pixels.height() - 1.0);
}

// The angle of `point` seen from `centre`, in degrees counter-clockwise from
// the positive x axis as the screen shows it (y grows downwards).
double AngleOf(QPointF centre, Point point)
{
    const double dx = PaintCoordinate(point.x) + 0.5 - centre.x();
    const double dy = PaintCoordinate(point.y) + 0.5 - centre.y();
    return std::atan2(-dy, dx) * 180.0 / std::numbers::pi;
}

double DeviceDpi(QPainter& painter, double asked)
{
    if (asked > 0 && std::isfinite(asked))
        return asked;
    const QPaintDevice* device = painter.device();
    return device != nullptr && device->logicalDpiY() > 0 ? device->logicalDpiY() : 96.0;
}

}  // namespace

// The painter and what it holds now, so each verb changes only what differs.
struct QtCanvasDevice {
    // A font this canvas has resolved, kept while the canvas lives, with the
    // thread's store of texts shaped in it (shaped_text_cache.h).
    struct ResolvedFont {
        Font font;  // holds the record, so its identity stays valid
        QFont qt_font;
        TextMetrics text_metrics;
        std::shared_ptr<ShapedTextStore> shaped;
        // For fixed-pitch fonts: the glyphs looked up directly (see DrawPlainFixedPitch).
        std::optional<QRawFont> raw;
    };

    // What the painter's pen was last set to.
    enum class PenUse { kUnknown, kShape, kText };

    QtCanvasDevice(QPainter& painter_in, double dpi_in) : painter(painter_in), dpi(dpi_in) {}

    QPainter& painter;
    double dpi;

    std::vector<std::unique_ptr<ResolvedFont>> fonts;
    ResolvedFont* font = nullptr;  // resolved for `font_identity`
    const void* font_identity = nullptr;
    bool font_known = false;

    PenUse pen_use = PenUse::kUnknown;
    Pen painter_pen;
    ColorRef painter_text_color = 0;
    std::optional<Brush> painter_brush;
    std::optional<bool> antialiased;
    std::optional<std::optional<Rect>> painter_clip;
};

namespace {

using ResolvedFont = QtCanvasDevice::ResolvedFont;
using PenUse = QtCanvasDevice::PenUse;

// Sets the painter's clip to the state's; true when the state's clip is
// empty, so nothing may be drawn.
bool ClippedAway(QtCanvasDevice& device, const CanvasState& state)
{
    if (!device.painter_clip || *device.painter_clip != state.clip) {
        if (!state.clip)
            device.painter.setClipping(false);
        else if (!state.clip->IsEmpty())
            device.painter.setClipRect(ToQRect(*state.clip), Qt::ReplaceClip);
        device.painter_clip = state.clip;
    }
    return state.clip && state.clip->IsEmpty();
}

void SyncShapePen(QtCanvasDevice& device, const Pen& pen)
{
    if (device.pen_use == PenUse::kShape && device.painter_pen == pen)
        return;
    device.painter.setPen(QtPenOf(pen));
    device.pen_use = PenUse::kShape;
    device.painter_pen = pen;
}

void SyncTextPen(QtCanvasDevice& device, ColorRef color)
{
    if (device.pen_use == PenUse::kText && device.painter_text_color == color)
        return;
    device.painter.setPen(QPen(ToQColor(color)));
    device.pen_use = PenUse::kText;
    device.painter_text_color = color;
}

void SyncBrush(QtCanvasDevice& device, const Brush& brush)
{
    if (device.painter_brush && *device.painter_brush == brush)
        return;
    if (brush.style == BrushStyle::kNull)
        device.painter.setBrush(Qt::NoBrush);
    else
        device.painter.setBrush(ToQColor(brush.color));
    device.painter_brush = brush;
}

void SyncAntialiasing(QtCanvasDevice& device, bool on)
{
    if (device.antialiased && *device.antialiased == on)
        return;
    device.painter.setRenderHint(QPainter::Antialiasing, on);
    device.antialiased = on;
}

// The canvas's resolved form of `font`, made on first use.
ResolvedFont& ResolveFont(QtCanvasDevice& device, const Font& font)
{
    if (device.font_known && device.font_identity == font.Identity())
        return *device.font;
    // The same record, or failing that an equal one: a window that makes a
    // new Font for every cell still resolves each size once.
    ResolvedFont* found = nullptr;
    for (const auto& resolved : device.fonts) {
        if (resolved->font.Identity() == font.Identity()) {
            found = resolved.get();
            break;
        }
    }
    for (std::size_t n = 0; found == nullptr && n < device.fonts.size(); ++n) {
        if (device.fonts[n]->font == font)
            found = device.fonts[n].get();
    }
    if (found == nullptr) {
        auto resolved = std::make_unique<ResolvedFont>();
        resolved->font = font;
        resolved->qt_font = MakeQFont(font, device.dpi);
        resolved->text_metrics = MeasureFont(resolved->qt_font);
        resolved->shaped = ShapedTextStoreFor(resolved->qt_font);
        device.fonts.push_back(std::move(resolved));
        found = device.fonts.back().get();
    }
    device.font = found;
    device.font_identity = font.Identity();
    device.font_known = true;
    return *found;
}

}  // namespace

QtCanvas::QtCanvas(QPainter& painter) : QtCanvas(painter, Options{}) {}

QtCanvas::QtCanvas(QPainter& painter, const Options& options)
    : QtCanvas(painter, options, options.system_colors ? *options.system_colors : CurrentSystemColors())
{
}

QtCanvas::QtCanvas(QPainter& painter, const Options& options, const SystemColors& colors)
    : Canvas(colors), device_(std::make_unique<QtCanvasDevice>(painter, DeviceDpi(painter, options.dpi)))
{
    painter.save();
    if (painter.hasClipping())
        state_.clip = FromQRect(painter.clipBoundingRect().toAlignedRect());
    painter.setBackgroundMode(Qt::TransparentMode);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
}

QtCanvas::~QtCanvas()
{
    device_->painter.restore();
}

double QtCanvas::Dpi() const
{
    return device_->dpi;
}

void QtCanvas::DoFillSolidRect(const Rect& rect, ColorRef color)
{
    if (ClippedAway(*device_, state_))
        return;
    device_->painter.fillRect(ToQRect(rect), ToQColor(color));
}

void QtCanvas::DoRectangle(const Rect& rect)
{
    QtCanvasDevice& device = *device_;
    if (ClippedAway(device, state_))
        return;
    const QRect pixels = ToQRect(rect);
    if (state_.brush.style == BrushStyle::kSolid)
        device.painter.fillRect(pixels, ToQColor(state_.brush.color));
    if (state_.pen.style == PenStyle::kNull)
        return;
    if (state_.pen.width <= 1 && (pixels.width() <= 2 || pixels.height() <= 2)) {
        // Nothing inside the outline: every pixel is outline.
        if (state_.pen.style == PenStyle::kSolid) {
            device.painter.fillRect(pixels, ToQColor(state_.pen.color));
            return;
        }
    }
    SyncAntialiasing(device, false);
    SyncShapePen(device, state_.pen);
    SyncBrush(device, Brush::None());
    device.painter.drawRect(OutlinePath(rect));
}

void QtCanvas::DoEllipse(const Rect& bounds)
{
    QtCanvasDevice& device = *device_;
    if (ClippedAway(device, state_))
        return;
    SyncAntialiasing(device, true);
    SyncShapePen(device, state_.pen);
    SyncBrush(device, state_.brush);
    if (state_.pen.style == PenStyle::kNull)
        device.painter.drawEllipse(QRectF(ToQRect(bounds)));
    else
        device.painter.drawEllipse(OutlinePath(bounds));
}

void QtCanvas::DoPie(const Rect& bounds, Point start, Point end)
{
    QtCanvasDevice& device = *device_;
    if (ClippedAway(device, state_))
        return;
    const QRectF path_bounds = state_.pen.style == PenStyle::kNull ? QRectF(ToQRect(bounds)) : OutlinePath(bounds);
    const QPointF centre = path_bounds.center();
    const double from = AngleOf(centre, start);
    double sweep = AngleOf(centre, end) - from;
    // Counter-clockwise from start to end; the same radial is the whole ellipse.
    while (sweep <= 0)
        sweep += 360.0;
    SyncAntialiasing(device, true);
    SyncShapePen(device, state_.pen);
    SyncBrush(device, state_.brush);
    if (sweep >= 360.0) {
        device.painter.drawEllipse(path_bounds);
        return;
    }
    QPainterPath path;
    path.moveTo(centre);
    path.arcTo(path_bounds, from, sweep);
    path.closeSubpath();
    device.painter.drawPath(path);
}

void QtCanvas::DoPolyline(std::span<const Point> points)
{
    QtCanvasDevice& device = *device_;
    if (state_.pen.style == PenStyle::kNull || ClippedAway(device, state_))
        return;
    // Qt's aliased one-pixel lines colour the pixel right of and below each
    // mathematical point, so they are given whole coordinates; wider pens
    // are centred on the pixel centres.
    const bool thin = state_.pen.width <= 1;
    QVarLengthArray<QPointF, 64> centres;
    centres.reserve(static_cast<qsizetype>(points.size()));
    for (const Point& point : points)
        centres.append(thin ? QPointF(ToQPoint(point)) : PixelCentre(point));
    SyncAntialiasing(device, false);
    if (state_.pen.style == PenStyle::kDot && state_.background_mode == BackgroundMode::kOpaque) {
        // An opaque dotted line: its gaps take the background colour.
        SyncShapePen(device, Pen::Solid(state_.background_color));
        device.painter.drawPolyline(centres.constData(), static_cast<int>(centres.size()));
    }
    SyncShapePen(device, state_.pen);
    device.painter.drawPolyline(centres.constData(), static_cast<int>(centres.size()));
}

void QtCanvas::DoInvertRect(const Rect& rect)
{
    if (ClippedAway(*device_, state_))
        return;
    QPainter& painter = device_->painter;
    // White minus each channel: the colour's inverse, alpha kept.
    painter.setCompositionMode(QPainter::CompositionMode_Difference);
    painter.fillRect(ToQRect(rect), Qt::white);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void QtCanvas::DoStretchImage(const CanvasImage& image, const Rect& rect)
{
    if (ClippedAway(*device_, state_))
        return;
    device_->painter.drawImage(ToQRect(rect), WrapAsQImage(image));
}

namespace {

// Printable Latin-1 only: what a fixed-pitch font draws one glyph a unit,
// with nothing for shaping to do.
bool IsPlainLatin1(std::u16string_view text)
{
    return std::all_of(text.begin(), text.end(),
                       [](char16_t unit) { return (unit >= 0x20 && unit < 0x7F) || (unit >= 0xA0 && unit <= 0xFF); });
}

// Text in a fixed-pitch font without underline or strike-out, all of it
// printable Latin-1 (NC programs, the editor's lines), as GDI draws it:
// each unit's glyph in a cell of the font's whole-pixel character width.
// A fractional advance (7.8 pixels) would let a long piece drift from the
// columns that callers count in whole cells, so the same characters would
// stand elsewhere when drawn in one piece than in several (a block-skip
// remainder against the words it is made of). False when the font lacks a
// glyph: then the text is shaped, with fallback fonts.
bool IsPlainFixedPitch(const ResolvedFont& font, std::u16string_view text)
{
    return font.text_metrics.fixed_pitch && !font.qt_font.underline() && !font.qt_font.strikeOut() &&
           IsPlainLatin1(text);
}

// The whole-pixel cell of a fixed-pitch font: the character width its
// metrics report, which the editor's columns count in.
int FixedPitchCell(const ResolvedFont& font)
{
    return std::max(font.text_metrics.average_char_width, 1);
}

bool DrawPlainFixedPitch(QtCanvasDevice& device, ResolvedFont& font, QPoint at, std::u16string_view text, int width,
                         const CanvasState& state)
{
    if (!IsPlainFixedPitch(font, text))
        return false;
    if (!font.raw)
        font.raw = QRawFont::fromFont(font.qt_font);
    if (!font.raw->isValid())
        return false;
    const QString string = QString::fromRawData(reinterpret_cast<const QChar*>(text.data()),
                                                static_cast<qsizetype>(text.size()));
    const QList<quint32> glyphs = font.raw->glyphIndexesForString(string);
    if (glyphs.size() != string.size() || std::find(glyphs.begin(), glyphs.end(), 0u) != glyphs.end())
        return false;
    const int cell = FixedPitchCell(font);
    QList<QPointF> positions;
    positions.reserve(glyphs.size());
    qreal x = 0;
    for (qsizetype i = 0; i < glyphs.size(); ++i) {
        positions.push_back(QPointF(x, 0));
        x += cell;
    }
    if (state.background_mode == BackgroundMode::kOpaque) {
        device.painter.fillRect(QRect(at.x(), at.y(), width >= 0 ? width : qRound(x), font.text_metrics.height),
                                ToQColor(state.background_color));
    }
    SyncTextPen(device, state.text_color);
    QGlyphRun run;
    run.setRawFont(*font.raw);
    run.setGlyphIndexes(glyphs);
    run.setPositions(positions);
    device.painter.drawGlyphRun(QPointF(at.x(), at.y() + font.text_metrics.ascent), run);
    return true;
}

}  // namespace

void QtCanvas::DoTextRun(Point origin, std::u16string_view text, int width)
{
    QtCanvasDevice& device = *device_;
    if (ClippedAway(device, state_))
        return;
    ResolvedFont& font = ResolveFont(device, state_.font);
    if (DrawPlainFixedPitch(device, font, ToQPoint(origin), text, width, state_))
        return;
    const ShapedText& shaped = ShapeText(*font.shaped, text);
    const QPoint at = ToQPoint(origin);
    if (state_.background_mode == BackgroundMode::kOpaque) {
        device.painter.fillRect(QRect(at.x(), at.y(), width >= 0 ? width : shaped.width, font.text_metrics.height),
                                ToQColor(state_.background_color));
    }
    SyncTextPen(device, state_.text_color);
    // The glyph positions are relative to the line's top-left corner; the
    // baseline is moved to the font's rounded ascent, where the layout's
    // line boxes put it.
    const QPointF position(at.x(), at.y() + font.text_metrics.ascent - shaped.baseline);
    for (const QGlyphRun& run : shaped.runs)
        device.painter.drawGlyphRun(position, run);
}

int QtCanvas::DoTextWidth(std::u16string_view text)
{
    ResolvedFont& font = ResolveFont(*device_, state_.font);
    if (IsPlainFixedPitch(font, text))
        return static_cast<int>(std::min<std::size_t>(text.size() * static_cast<std::size_t>(FixedPitchCell(font)),
                                                      static_cast<std::size_t>(std::numeric_limits<int>::max())));
    return ShapeText(*font.shaped, text).width;
}

TextMetrics QtCanvas::DoTextMetrics()
{
    return ResolveFont(*device_, state_.font).text_metrics;
}

}  // namespace ovra
