/*
 * Stores a picture as 32-bit words shared between copies, and converts colours on the way in and
 * out. Writers go through MutablePixels, which separates a shared image first.
 */
#include "platform/core/drawing/canvas_image.h"

namespace ovra {

namespace {

std::uint32_t WordOf(ColorRef color)
{
    const std::uint32_t red = color & 0xFFu;
    const std::uint32_t green = (color >> 8) & 0xFFu;
    const std::uint32_t blue = (color >> 16) & 0xFFu;
    // Red and blue change places: ColorRef 0x112233 has red 0x33 and blue 0x11, giving 0xFF332211.
    return 0xFF000000u | (red << 16) | (green << 8) | blue;
}

ColorRef ColorOf(std::uint32_t word)
{
    return MakeColorRef(static_cast<std::uint8_t>(word >> 16), static_cast<std::uint8_t>(word >> 8),
                        static_cast<std::uint8_t>(word));
}

}  // namespace

CanvasImage::CanvasImage(int width, int height, ColorRef fill)
{
    // Widened before multiplying, since 65536 x 65536 would overflow an int.
    if (width <= 0 || height <= 0 || static_cast<std::int64_t>(width) * height > kMaxPixels)
        return;
    width_ = width;
    height_ = height;
    pixels_ = std::make_shared<std::vector<std::uint32_t>>(static_cast<std::size_t>(width) * height, WordOf(fill));
}

std::uint32_t* CanvasImage::MutablePixels()
{
    if (!pixels_)
        return nullptr;
    // A pointer obtained earlier does not follow this split: writing through it after the image
    // has been copied changes both copies.
    if (pixels_.use_count() > 1)
        pixels_ = std::make_shared<std::vector<std::uint32_t>>(*pixels_);
    return pixels_->data();
}

ColorRef CanvasImage::PixelAt(int x, int y) const
{
    if (!pixels_ || x < 0 || y < 0 || x >= width_ || y >= height_)
        return 0;
    return ColorOf((*pixels_)[static_cast<std::size_t>(y) * width_ + x]);
}

void CanvasImage::SetPixel(int x, int y, ColorRef color)
{
    if (!pixels_ || x < 0 || y < 0 || x >= width_ || y >= height_)
        return;
    MutablePixels()[static_cast<std::size_t>(y) * width_ + x] = WordOf(color);
}

}  // namespace ovra
