/*
 * Turns a logical font into a QFont and reads back its metrics. MakeQFont first settles the
 * families, then the pixel size, since a size given as a cell height has to be found by measuring
 * the actual face. Computed sizes are held between kMinFontPixels and kMaxFontPixels.
 */
#include "platform/ui/drawing/font_maker.h"

#include "platform/ui/font_conversion.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QStringList>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace ovra {

namespace {

// Faces the windows name, with the installed families that stand in for them.
struct FaceStandIn {
    const char16_t* face;
    // Decides which list of fallback families and which style hint ApplyStandIns uses.
    bool fixed_pitch;
};

constexpr std::array<FaceStandIn, 4> kStandIns = {{
    {u"Arial", false},
    {u"MS Sans Serif", false},
    {u"Courier New", true},
    {u"Fixedsys", true},
}};

// Ignores case for ASCII letters only; other characters must match exactly.
bool SameFace(std::u16string_view a, std::u16string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t n = 0; n < a.size(); ++n) {
        const auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; };
        if (lower(a[n]) != lower(b[n]))
            return false;
    }
    return true;
}

// The view points into `font` and must not outlive it. Without a NUL, find gives npos and the
// whole name is kept.
std::u16string_view FaceOf(const LogFont& font)
{
    const std::u16string_view face = font.face_name;
    return face.substr(0, face.find(u'\0'));
}

// Lists the requested face first and the fallbacks after it, so an installed original still wins.
// A face outside the table leaves the font unchanged.
void ApplyStandIns(QFont& font, std::u16string_view face)
{
    const FaceStandIn* found = nullptr;
    if (face.empty()) {
        // Depends on the order of kStandIns: entry 1 must remain the default face.
        found = &kStandIns[1];  // the default font: sans serif
    } else {
        for (const FaceStandIn& stand_in : kStandIns) {
            if (SameFace(face, stand_in.face))
                found = &stand_in;
        }
    }
    if (found == nullptr)
        return;
    QStringList families;
    families << QString::fromUtf16(face.empty() ? found->face : face.data(),
                                   static_cast<qsizetype>(face.empty() ? std::u16string_view(found->face).size()
                                                                       : face.size()));
    if (found->fixed_pitch) {
        families << QStringLiteral("Liberation Mono") << QStringLiteral("DejaVu Sans Mono");
        font.setStyleHint(QFont::Monospace);
        font.setFixedPitch(true);
    } else {
        families << QStringLiteral("Liberation Sans") << QStringLiteral("DejaVu Sans");
        font.setStyleHint(QFont::SansSerif);
    }
    font.setFamilies(families);
}

// Clamps in 64 bits before narrowing, so a huge height cannot wrap.
int HeldPixels(std::int64_t pixels)
{
    return static_cast<int>(std::clamp<std::int64_t>(pixels, kMinFontPixels, kMaxFontPixels));
}

// The pixel size whose cell height (ascent + descent) comes nearest to
// `cell` without passing it. Fonts keep a near-constant ratio of cell to em,
// so one guess from the ratio and a step or two down find it.
int PixelSizeForCell(QFont font, int cell)
{
    font.setPixelSize(cell);
    const int measured = QFontMetrics(font).height();
    if (measured <= 0 || measured == cell)
        return cell;
    // If a cell of 20 measures 24 at 20 pixels, the guess is 400 / 24 = 16.7, rounded to 17.
    // Should 17 still measure 21, the loop steps down to 16.
    int pixels = HeldPixels(std::llround(static_cast<double>(cell) * cell / measured));
    for (int step = 0; step < 8; ++step) {
        font.setPixelSize(pixels);
        if (QFontMetrics(font).height() <= cell || pixels == kMinFontPixels)
            break;
        --pixels;
    }
    return pixels;
}

}  // namespace

QFont MakeQFont(const Font& font, double dpi)
{
    const LogFont& log = font.Log();
    LogFont without_size = log;
    // The size is worked out below from the sizing mode and the dpi, so the conversion gets none.
    without_size.height = 0;
    QFont result = ToQFont(without_size);
    ApplyStandIns(result, FaceOf(log));

    // In 64 bits: the magnitude of INT32_MIN does not fit 32.
    const std::int64_t height = log.height;
    const std::int64_t magnitude = height < 0 ? -height : height;
    if (height == 0) {
        result.setPixelSize(kDefaultFontCharacterPixels);
    } else if (font.Sizing() == FontSizing::kTenthsOfPoint) {
        const double resolution = dpi > 0 && std::isfinite(dpi) ? dpi : 96.0;
        // Tenths of a point: 120 (12 pt) at 96 dpi gives 120 x 96 / 720 = 16 pixels, whatever the
        // sign of the height. Capping before llround keeps the value within its range.
        const double pixels = std::min<double>(static_cast<double>(magnitude) * resolution / 720.0, kMaxFontPixels);
        result.setPixelSize(HeldPixels(std::llround(pixels)));
    } else if (height < 0) {
        // A negative height is the character size itself, while a positive one is the whole cell
        // and needs the search below.
        result.setPixelSize(HeldPixels(magnitude));
    } else {
        result.setPixelSize(PixelSizeForCell(result, HeldPixels(magnitude)));
    }
    return result;
}

TextMetrics MeasureFont(const QFont& font)
{
    const QFontMetrics metrics(font);
    // Describes the font Qt really matched, whose pixel size may differ from the one requested.
    const QFontInfo info(font);
    TextMetrics result;
    result.ascent = metrics.ascent();
    result.descent = metrics.descent();
    result.height = result.ascent + result.descent;
    // The part of the cell beyond the character size: height 18 at 16 pixels gives 2. Held at 0
    // for faces whose cell is smaller than that size.
    result.internal_leading = std::max(0, result.height - info.pixelSize());
    result.external_leading = std::max(0, metrics.leading());
    result.average_char_width = metrics.averageCharWidth();
    result.max_char_width = metrics.maxWidth();
    result.fixed_pitch = info.fixedPitch();
    return result;
}

}  // namespace ovra
