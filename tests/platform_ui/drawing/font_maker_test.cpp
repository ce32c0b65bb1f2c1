// Fonts made the three ways the windows make them, measured on whatever fonts
// are installed.
#include "platform/ui/drawing/canvas_widget.h"
#include "platform/ui/drawing/font_maker.h"
#include "remote/dashboard_settings.h"
#include "tests/support/ui/qt_application.h"

#include <QFontInfo>

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace ovra {
namespace {

// Fonts go from a LogFont through Font to a QFont for a given resolution, and MeasureFont reports
// what came out. Most size checks allow one pixel either way, because the installed fonts round
// differently.
class FontMaker : public test::UiTest {
protected:
    static LogFont Face(const char16_t* face, std::int32_t height)
    {
        LogFont log;
        log.face_name = face;
        log.height = height;
        return log;
    }
};

TEST_F(FontMaker, NegativeHeightIsTheCharacterHeight)
{
    // A height of -16 asks for characters 16 pixels high, without the extra leading that a cell
    // adds, and Qt's pixel size is the same measure.
    for (const char16_t* face : {u"Arial", u"Courier New", u"MS Sans Serif"}) {
        const QFont font = MakeQFont(Font::FromLogFont(Face(face, -16)), 96);
        EXPECT_NEAR(MeasureFont(font).CharacterHeight(), 16, 1);
        EXPECT_EQ(QFontInfo(font).pixelSize(), 16);
    }
}

TEST_F(FontMaker, PositiveHeightIsTheCellHeight)
{
    for (int cell : {10, 14, 33}) {
        const TextMetrics metrics = MeasureFont(MakeQFont(Font::FromLogFont(Face(u"Arial", cell)), 96));
        EXPECT_NEAR(metrics.height, cell, 1) << cell;
        // The cell also holds the leading above the characters, so the character height must come
        // out smaller than the cell.
        EXPECT_LT(metrics.CharacterHeight(), metrics.height);
    }
}

TEST_F(FontMaker, PointFontsFollowTheResolution)
{
    // For point fonts the height is in tenths of a point, so 80 is 8 points: about 10.7 pixels at
    // 96 dpi and 66.7 at 600.
    const Font eight_point = Font::FromPointLogFont(Face(u"Courier New", 80));
    EXPECT_NEAR(MeasureFont(MakeQFont(eight_point, 96)).CharacterHeight(), 8 * 96 / 72.0, 1);
    EXPECT_NEAR(MeasureFont(MakeQFont(eight_point, 600)).CharacterHeight(), 8 * 600 / 72.0, 1);

    // A canvas makes it at its device's resolution (96 dpi for images).
    TextMetrics on_image;
    // One pixel is enough, as only the metrics are wanted. They are copied out because the canvas
    // is only at hand inside the callback.
    RenderCanvasImage(1, 1, [&](Canvas& canvas, const Rect&) {
        canvas.SelectFont(eight_point);
        on_image = canvas.GetTextMetrics();
    });
    EXPECT_NEAR(on_image.CharacterHeight(), 8 * 96 / 72.0, 1);
}

TEST_F(FontMaker, FacesTheWindowsNameGetStandIns)
{
    // The three names differ in letter case from one another, and a face has to be matched
    // whatever its case.
    EXPECT_TRUE(QFontInfo(MakeQFont(Font::FromLogFont(Face(u"Courier New", -14)), 96)).fixedPitch());
    EXPECT_TRUE(QFontInfo(MakeQFont(Font::FromLogFont(Face(u"FIXEDSYS", -14)), 96)).fixedPitch());
    EXPECT_FALSE(QFontInfo(MakeQFont(Font::FromLogFont(Face(u"ms sans serif", -14)), 96)).fixedPitch());
    // The all-machines display asks for Arial with the fixed-pitch flag: the
    // face wins, as it does on Windows.
    LogFont tiles = Face(u"Arial", -16);
    tiles.pitch_and_family = 0x31;
    EXPECT_FALSE(MeasureFont(MakeQFont(Font::FromLogFont(tiles), 96)).fixed_pitch);

    // The editor's default font reports a fixed pitch through the metrics.
    const TextMetrics editor =
        MeasureFont(MakeQFont(Font::FromPointLogFont(DashboardSettings::DefaultEditorFont()), 96));
    EXPECT_TRUE(editor.fixed_pitch);
    EXPECT_GT(editor.average_char_width, 0);
}

TEST_F(FontMaker, UnknownFacesFallBack)
{
    const QFont font = MakeQFont(Font::FromLogFont(Face(u"No Such Face 12345", -16)), 96);
    // Which family takes over depends on the machine, so the test asks only that there is one and
    // that the requested size still holds.
    EXPECT_FALSE(QFontInfo(font).family().isEmpty());
    const TextMetrics metrics = MeasureFont(font);
    EXPECT_NEAR(metrics.CharacterHeight(), 16, 1);
    EXPECT_GT(metrics.average_char_width, 0);
}

TEST_F(FontMaker, WeightAndStyleAreKept)
{
    LogFont bold = Face(u"Arial", -16);
    bold.weight = 700;
    bold.italic = 1;
    const QFont font = MakeQFont(Font::FromLogFont(bold), 96);
    EXPECT_EQ(font.weight(), QFont::Bold);
    EXPECT_TRUE(font.italic());
}

// Heights from damaged settings: always a usable font, never a failure.
TEST_F(FontMaker, AnyHeightGivesAUsableFont)
{
    // The requested height, how it is to be read, and the exact pixel size expected at 96 dpi.
    struct Case {
        std::int32_t height;
        FontSizing sizing;
        int pixel_size;
    };
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    // Zero gives the default size and oversized requests stop at kMaxFontPixels. The smallest
    // int32 cannot be negated within its own type, so it tests the sign handling as well. One
    // tenth of a point is about 0.13 pixels at 96 dpi and is raised to kMinFontPixels, while -1 in
    // pixels is kept as 1.
    const Case cases[] = {
        {0, FontSizing::kPixels, kDefaultFontCharacterPixels},
        {0, FontSizing::kTenthsOfPoint, kDefaultFontCharacterPixels},
        {-5000, FontSizing::kPixels, kMaxFontPixels},
        {kMin, FontSizing::kPixels, kMaxFontPixels},
        {kMin, FontSizing::kTenthsOfPoint, kMaxFontPixels},
        {kMax, FontSizing::kTenthsOfPoint, kMaxFontPixels},
        {1, FontSizing::kTenthsOfPoint, kMinFontPixels},
        {-1, FontSizing::kPixels, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.height));
        const LogFont log = Face(u"Arial", c.height);
        // The same LogFont is read as pixels or as tenths of a point depending only on which
        // factory makes the font.
        const Font font = c.sizing == FontSizing::kPixels ? Font::FromLogFont(log) : Font::FromPointLogFont(log);
        const QFont made = MakeQFont(font, 96);
        EXPECT_EQ(made.pixelSize(), c.pixel_size);
        EXPECT_GT(MeasureFont(made).height, 0);
    }
    // A huge cell height stays within the limit too.
    const QFont huge_cell = MakeQFont(Font::FromLogFont(Face(u"Arial", kMax)), 96);
    EXPECT_LE(huge_cell.pixelSize(), kMaxFontPixels);
    // A cell is taller than its characters, so the pixel size may fall short of the limit. The
    // lower bound shows that the font is still close to it and did not drop to a small default.
    EXPECT_GE(huge_cell.pixelSize(), kMaxFontPixels * 3 / 4);
}

}  // namespace
}  // namespace ovra
