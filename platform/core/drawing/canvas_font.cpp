/*
 * Builds fonts as immutable shared records, each a LogFont with the meaning of its height. A
 * default font has no record, and the accessors supply the default values in its place.
 */
#include "platform/core/drawing/canvas_font.h"

#include <algorithm>

namespace ovra {

namespace {

const LogFont& DefaultLogFont()
{
    // One static object lets Log() return a reference even for a font without a record.
    static const LogFont font;
    return font;
}


}  // namespace

Font::Font(Data data) : data_(std::make_shared<const Data>(std::move(data))) {}

Font Font::FromLogFont(const LogFont& font)
{
    return Font(Data{font, FontSizing::kPixels});
}

Font Font::FromPointLogFont(const LogFont& font)
{
    return Font(Data{font, FontSizing::kTenthsOfPoint});
}

Font Font::WithCharacterHeight(const LogFont& font, int pixels)
{
    LogFont sized = font;
    // The sign carries the meaning: 12 becomes -12, a character height, while -5 is raised to 0,
    // the default size.
    sized.height = -std::max(pixels, 0);
    return FromLogFont(sized);
}

Font Font::WithCellHeight(const LogFont& font, int pixels)
{
    LogFont sized = font;
    sized.height = std::max(pixels, 0);
    return FromLogFont(sized);
}

const LogFont& Font::Log() const
{
    return data_ ? data_->log : DefaultLogFont();
}

FontSizing Font::Sizing() const
{
    return data_ ? data_->sizing : FontSizing::kPixels;
}

bool operator==(const Font& a, const Font& b)
{
    // Copies share a record and match at once; otherwise the fields decide, so a default font
    // equals one made from an untouched LogFont in pixels.
    if (a.data_ == b.data_)
        return true;
    return a.Sizing() == b.Sizing() && a.Log() == b.Log();
}

}  // namespace ovra
