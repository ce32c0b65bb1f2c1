/*
 * Checks the dashboard's background picture: loading a bitmap, scaling it, and keeping its path in
 * GBKGND.sys. Input that cannot be used gives a null image rather than an error, so callers have
 * to test IsNull. The pictures and damaged files are made on the spot in a temporary folder.
 */
#include "monitoring/shop_floor_dashboard/background_picture.h"

#include "platform/ui/qt_text.h"
#include "tests/support/temp_dir.h"

#include <QImage>

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace ovra {
namespace {

// Writes a picture of the size in the format (by Qt's writer, so no sample
// file is needed) and returns its path.
std::filesystem::path SavePicture(const test::TempDir& dir, const std::string& name, int width, int height,
                                  const char* format)
{
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    const std::filesystem::path path = dir.Path() / name;
    // A fatal ASSERT_TRUE does not compile in a function that returns a value, so a failed save is
    // recorded and the path still returned.
    EXPECT_TRUE(picture.save(PathToQString(path), format));
    return path;
}

TEST(BackgroundPicture, OnlyWholeBitmapsLoad)
{
    test::TempDir dir;
    const auto bitmap = SavePicture(dir, "floor.bmp", 64, 48, "BMP");
    const CanvasImage loaded = LoadBackgroundPicture(bitmap);
    ASSERT_FALSE(loaded.IsNull());
    EXPECT_EQ(loaded.Width(), 64);
    EXPECT_EQ(loaded.Height(), 48);
    EXPECT_FALSE(LoadBackgroundPicture(SavePicture(dir, "FLOOR.BMP", 8, 8, "BMP")).IsNull());

    const CanvasImage scaled = ScaledPicture(loaded, 32, 24);
    EXPECT_EQ(scaled.Width(), 32);
    EXPECT_EQ(scaled.Height(), 24);
    // Halving 64 x 48 maps (32, 24) to (16, 12). The picture has one colour, so this checks that
    // scaling keeps the colour, whichever source pixels it uses.
    EXPECT_EQ(scaled.PixelAt(16, 12), loaded.PixelAt(32, 24));
    EXPECT_TRUE(ScaledPicture(loaded, 0, 24).IsNull());
    EXPECT_TRUE(ScaledPicture(CanvasImage(), 32, 24).IsNull());

    // A PNG renamed to ".bmp", a bitmap cut short, a folder, nothing at all.
    const auto png = SavePicture(dir, "floor_png.bmp", 64, 48, "PNG");
    std::string bytes = test::TempDir::ReadFile(bitmap);
    const auto truncated = dir.WriteFile("truncated.bmp", bytes.substr(0, bytes.size() / 2));
    // Twenty bytes end inside the 54 bytes of headers, whereas the half file above still has them
    // complete and lacks only pixels.
    const auto header_only = dir.WriteFile("header.bmp", bytes.substr(0, 20));
    for (const auto& path : {png, truncated, header_only, dir.Path(), dir.Path() / "missing.bmp",
                             std::filesystem::path()}) {
        EXPECT_TRUE(LoadBackgroundPicture(path).IsNull()) << path;
    }
}

TEST(BackgroundPicture, AHugeBitmapIsRefusedBeforeItIsAllocated)
{
    // A BMP header that claims 30,000 x 30,000 pixels of 32 bits (3.6 GB).
    std::string header(54, '\0');
    // BMP numbers are little-endian: 30000 is 0x7530 and is stored as 30 75 00 00.
    auto put32 = [&header](std::size_t at, std::uint32_t value) {
        for (int i = 0; i < 4; ++i) {
            header[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
        }
    };
    header[0] = 'B';
    header[1] = 'M';
    put32(2, 54 + 64);
    put32(10, 54);
    put32(14, 40);
    put32(18, 30000);
    put32(22, 30000);
    header[26] = 1;
    header[28] = 32;
    test::TempDir dir;
    // Only 118 bytes reach the disk, so the size claimed in the header is the only thing large
    // about this file.
    const auto file = dir.WriteFile("huge.bmp", header + std::string(64, '\x7f'));
    EXPECT_TRUE(LoadBackgroundPicture(file).IsNull());
}

TEST(BackgroundPicture, PathFileGivesTheFirstLineOrTheDefault)
{
    test::TempDir dir;
    const std::filesystem::path program = dir.Path();
    const std::filesystem::path setup = dir.Path() / "_SETUP";
    const std::filesystem::path fallback = setup / "MONBKGND.bmp";
    EXPECT_EQ(ReadBackgroundPath(program, setup), fallback) << "no file";

    // An empty file gives the default, but a file whose first line is empty gives an empty path.
    // Bytes that are not valid UTF-8 must come through unchanged, since a Linux file name may hold
    // them.
    const struct {
        const char* name;
        std::string text;
        std::filesystem::path expected;
    } cases[] = {
        {"empty", "", fallback},
        {"one line", "/srv/floor.bmp\n", "/srv/floor.bmp"},
        {"CR LF and a second line", "/srv/floor.bmp\r\n/other.bmp\n", "/srv/floor.bmp"},
        {"no line end", "/srv/Hall \xC3\xA9.bmp", "/srv/Hall \xC3\xA9.bmp"},
        {"relative", "floor.bmp\n", "floor.bmp"},
        {"invalid UTF-8", "/srv/\xFF\xFE.bmp\n", "/srv/\xFF\xFE.bmp"},
        {"empty line", "\n", ""},
    };
    for (const auto& c : cases) {
        dir.WriteFile("GBKGND.sys", c.text);
        EXPECT_EQ(ReadBackgroundPath(program, setup), c.expected) << c.name;
    }

    ASSERT_TRUE(WriteBackgroundPath(program, "/srv/Hall \xC3\xA9.bmp"));
    EXPECT_EQ(test::TempDir::ReadFile(program / "GBKGND.sys"), "/srv/Hall \xC3\xA9.bmp\n");
    // The missing folder is not created; the write reports failure instead.
    EXPECT_FALSE(WriteBackgroundPath(program / "missing folder", "/srv/x.bmp"));
}

}  // namespace
}  // namespace ovra
