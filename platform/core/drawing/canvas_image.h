#pragma once

#include "foundation/color_text.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace ovra {

// A picture a canvas can stretch into a rectangle (the shop-floor picture):
// opaque RGB pixels, row after row, each a 32-bit word 0xFFRRGGBB. That is
// the layout of QImage::Format_RGB32, so the Qt canvas paints it without
// converting, while models and tests handle it without Qt. Copies share the
// pixels (a loaded picture is handed around and painted every second);
// writing to a shared image first gives it pixels of its own.
class CanvasImage {
public:
    // Larger pictures are refused (a null image), so a damaged size can never
    // ask for more than 1 GiB.
    static constexpr std::int64_t kMaxPixels = std::int64_t{1} << 28;

    // A null image: no pixels; drawing it does nothing.
    CanvasImage() = default;
    // width x height pixels of `fill`; null when either is 0 or less, or the
    // picture would exceed kMaxPixels.
    CanvasImage(int width, int height, ColorRef fill = 0);

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool IsNull() const { return pixels_ == nullptr; }

    // Row-major 0xFFRRGGBB words, Width() per row; null for a null image.
    const std::uint32_t* Pixels() const { return pixels_ ? pixels_->data() : nullptr; }
    std::uint32_t* MutablePixels();

    // The pixel at (x, y) as a ColorRef; 0 outside the picture.
    ColorRef PixelAt(int x, int y) const;
    // Sets one pixel; outside the picture nothing happens.
    void SetPixel(int x, int y, ColorRef color);

private:
    int width_ = 0;
    int height_ = 0;
    std::shared_ptr<std::vector<std::uint32_t>> pixels_;
};

}  // namespace ovra
