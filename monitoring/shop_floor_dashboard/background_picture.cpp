#include "monitoring/shop_floor_dashboard/background_picture.h"

#include "platform/ui/drawing/drawing_conversion.h"
#include "platform/ui/qt_text.h"

#include <QImage>
#include <QImageReader>

#include <cstdint>
#include <fstream>
#include <string>
#include <system_error>

namespace ovra {

namespace {

// A bitmap shorter than its file header's own size was cut short: Qt's
// reader would fill the missing rows in, Windows refuses the file. A header
// that gives no size (0) is not judged.
bool IsCutShort(const std::filesystem::path& file, std::uintmax_t size)
{
    std::ifstream in(file, std::ios::binary);
    unsigned char header[6] = {};
    if (!in.read(reinterpret_cast<char*>(header), sizeof header)) {
        return true;
    }
    const std::uint32_t declared = header[2] | (header[3] << 8) | (header[4] << 16) | (std::uint32_t{header[5]} << 24);
    return declared != 0 && size < declared;
}

}  // namespace

std::filesystem::path ReadBackgroundPath(const std::filesystem::path& program_folder,
                                         const std::filesystem::path& setup_folder)
{
    std::ifstream in(program_folder / kBackgroundPathFile, std::ios::binary);
    std::string line;
    if (!in || !std::getline(in, line)) {
        return setup_folder / kDefaultBackgroundFile;
    }
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    // Linux paths are bytes: the UTF-8 text is the path as it stands.
    return std::filesystem::path(line);
}

bool WriteBackgroundPath(const std::filesystem::path& program_folder, const std::filesystem::path& picture)
{
    std::ofstream out(program_folder / kBackgroundPathFile, std::ios::binary | std::ios::trunc);
    out << picture.string() << '\n';
    out.flush();
    return static_cast<bool>(out);
}

CanvasImage LoadBackgroundPicture(const std::filesystem::path& file)
{
    std::error_code error;
    if (file.empty() || !std::filesystem::is_regular_file(file, error)) {
        return {};
    }
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    if (error || IsCutShort(file, size)) {
        return {};
    }
    QImageReader reader(PathToQString(file), "bmp");
    reader.setAutoDetectImageFormat(false);
    reader.setDecideFormatFromContent(false);
    // The reader refuses pictures past QImageReader::allocationLimit() (256
    // MiB unless the application changed it) before it allocates them.
    const QImage picture = reader.read();
    if (picture.isNull()) {
        return {};
    }
    return ToCanvasImage(picture);
}

CanvasImage ScaledPicture(const CanvasImage& picture, int width, int height)
{
    if (picture.IsNull() || width <= 0 || height <= 0) {
        return {};
    }
    return ToCanvasImage(WrapAsQImage(picture).scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

}  // namespace ovra
