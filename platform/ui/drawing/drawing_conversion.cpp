/*
 * Copies a QImage of any format into a CanvasImage by converting it to 32-bit RGB first.
 */
#include "platform/ui/drawing/drawing_conversion.h"

#include <cstring>

namespace ovra {

CanvasImage ToCanvasImage(const QImage& image)
{
    if (image.isNull())
        return {};
    CanvasImage result(image.width(), image.height());
    if (result.IsNull())
        return result;
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    std::uint32_t* pixels = result.MutablePixels();
    for (int y = 0; y < rgb.height(); ++y) {
        // Copied row by row, because a QImage's rows may take more memory than width x 4 bytes.
        std::memcpy(pixels + static_cast<std::size_t>(y) * result.Width(), rgb.constScanLine(y),
                    static_cast<std::size_t>(result.Width()) * 4);
    }
    return result;
}

}  // namespace ovra
