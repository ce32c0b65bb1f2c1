#include "platform/ui/font_conversion.h"

#include "foundation/text_conversion.h"

#include <QFontInfo>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace ovra {

namespace {

// The pitch (low two bits) and family (high nibble) of the record's
// pitch-and-family byte.
constexpr std::uint8_t kPitchMask = 0x03;
constexpr std::uint8_t kDefaultPitch = 0x00;
constexpr std::uint8_t kFixedPitch = 0x01;
constexpr std::uint8_t kVariablePitch = 0x02;
constexpr std::uint8_t kFamilyMask = 0xF0;
constexpr std::uint8_t kFamilyDontCare = 0x00;
constexpr std::uint8_t kFamilyRoman = 0x10;
constexpr std::uint8_t kFamilySwiss = 0x20;
constexpr std::uint8_t kFamilyModern = 0x30;
constexpr std::uint8_t kFamilyScript = 0x40;
constexpr std::uint8_t kFamilyDecorative = 0x50;

// Larger than any screen or page; keeps damaged files from asking the
// rasteriser for absurd sizes.
constexpr double kMaxPointSize = 16384.0;
constexpr std::int64_t kMaxPixelSize = 16384;
constexpr int kMinWeight = 1;
constexpr int kMaxWeight = 1000;
// The record's face name holds 31 code units and a NUL.
constexpr std::size_t kMaxFaceLength = 31;

QFont::StyleHint HintOfFamily(std::uint8_t pitch_and_family)
{
    switch (pitch_and_family & kFamilyMask) {
    case kFamilyRoman:
        return QFont::Serif;
    case kFamilySwiss:
        return QFont::SansSerif;
    case kFamilyModern:
        return QFont::TypeWriter;
    case kFamilyScript:
        return QFont::Cursive;
    case kFamilyDecorative:
        return QFont::Decorative;
    default:
        return QFont::AnyStyle;
    }
}

std::uint8_t FamilyOfHint(QFont::StyleHint hint)
{
    switch (hint) {
    case QFont::Serif:
        return kFamilyRoman;
    case QFont::SansSerif:
        return kFamilySwiss;
    case QFont::TypeWriter:
    case QFont::Monospace:
        return kFamilyModern;
    case QFont::Cursive:
        return kFamilyScript;
    case QFont::Decorative:
    case QFont::Fantasy:
        return kFamilyDecorative;
    default:
        return kFamilyDontCare;
    }
}

std::u16string FaceNameOf(const QString& family)
{
    std::u16string face = WideUpToNul(family.toStdU16String());
    if (face.size() > kMaxFaceLength) {
        std::size_t length = kMaxFaceLength;
        // Never keep the first half of a surrogate pair alone.
        if (face[length - 1] >= 0xD800 && face[length - 1] <= 0xDBFF)
            --length;
        face.resize(length);
    }
    return face;
}

bool SizeResolved(const QFont& font)
{
    return (font.resolveMask() & QFont::SizeResolved) != 0;
}

bool ResolvesPitchOrHint(const QFont& font)
{
    return (font.resolveMask() & (QFont::StyleHintResolved | QFont::FixedPitchResolved)) != 0;
}

}  // namespace

QFont ToQFont(const LogFont& font)
{
    QFont result;
    const std::u16string face = WideUpToNul(font.face_name);
    if (!face.empty())
        result.setFamily(QString::fromStdU16String(face));
    if (font.height > 0) {
        result.setPointSizeF(std::min(font.height / 10.0, kMaxPointSize));
    } else if (font.height < 0) {
        // In 64 bits: the negation of INT32_MIN does not fit 32.
        const std::int64_t pixels = -static_cast<std::int64_t>(font.height);
        result.setPixelSize(static_cast<int>(std::min(pixels, kMaxPixelSize)));
    }
    result.setWeight(font.weight <= 0 ? QFont::Normal
                                      : static_cast<QFont::Weight>(std::clamp(font.weight, kMinWeight, kMaxWeight)));
    result.setItalic(font.italic != 0);
    result.setUnderline(font.underline != 0);
    result.setStrikeOut(font.strike_out != 0);
    result.setFixedPitch((font.pitch_and_family & kPitchMask) == kFixedPitch);
    result.setStyleHint(HintOfFamily(font.pitch_and_family));
    return result;
}

LogFont FromQFont(const QFont& font, const LogFont& base)
{
    LogFont result = base;
    const QFont mapped = ToQFont(base);

    // A default size stays 0 only while the QFont also leaves its size unset:
    // a 10-point font asked for explicitly is 100 even where 10 points is the
    // default.
    const bool same_size = font.pointSizeF() == mapped.pointSizeF() && font.pixelSize() == mapped.pixelSize() &&
                           SizeResolved(font) == SizeResolved(mapped);
    if (!same_size) {
        if (font.pointSizeF() > 0) {
            const double tenths = std::round(font.pointSizeF() * 10.0);
            result.height = static_cast<std::int32_t>(
                std::clamp(tenths, 1.0, static_cast<double>(std::numeric_limits<std::int32_t>::max())));
        } else if (font.pixelSize() > 0) {
            result.height = -font.pixelSize();
        }
    }
    if (font.weight() != mapped.weight())
        result.weight = font.weight();
    if (font.italic() != mapped.italic())
        result.italic = font.italic() ? 1 : 0;
    if (font.underline() != mapped.underline())
        result.underline = font.underline() ? 1 : 0;
    if (font.strikeOut() != mapped.strikeOut())
        result.strike_out = font.strikeOut() ? 1 : 0;

    const bool face_changed = font.family() != mapped.family();
    if (face_changed)
        result.face_name = FaceNameOf(font.family());

    if (ResolvesPitchOrHint(font)) {
        if (font.fixedPitch() != mapped.fixedPitch() || font.styleHint() != mapped.styleHint()) {
            std::uint8_t pitch = base.pitch_and_family & kPitchMask;
            if (font.fixedPitch())
                pitch = kFixedPitch;
            else if (pitch == kFixedPitch)
                pitch = kDefaultPitch;
            result.pitch_and_family = static_cast<std::uint8_t>(FamilyOfHint(font.styleHint()) | pitch);
        }
    } else if (face_changed) {
        // A font picked in the font dialog names its face but no pitch or
        // family: take the pitch of the face that Qt matched, so the record
        // is right for the new face rather than the old one.
        result.pitch_and_family = QFontInfo(font).fixedPitch() ? (kFamilyModern | kFixedPitch)
                                                               : (kFamilyDontCare | kVariablePitch);
    }
    return result;
}

QFont InstalledFontFor(const QFont& font)
{
    const QFontInfo drawn(font);
    QFont resolved = font;
    resolved.setFamilies({drawn.family()});
    if (drawn.pointSizeF() > 0)
        resolved.setPointSizeF(drawn.pointSizeF());
    return resolved;
}

}  // namespace ovra
