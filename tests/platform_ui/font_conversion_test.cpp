#include "platform/ui/font_conversion.h"
#include "remote/dashboard_settings.h"
#include "tests/support/ui/qt_application.h"

#include <QFont>

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace ovra {
namespace {

class FontConversion : public test::UiTest {};

TEST_F(FontConversion, TheFourDefaultFontsComeBackFieldForField)
{
    for (const LogFont& font : {DashboardSettings::DefaultEditorFont(), DashboardSettings::DefaultPrinterFont(),
                                DashboardSettings::DefaultRs232Font(), DashboardSettings::DefaultDashboardFont()}) {
        SCOPED_TRACE(std::string(font.face_name.begin(), font.face_name.end()) + " " + std::to_string(font.height));
        EXPECT_EQ(FromQFont(ToQFont(font), font), font);
    }
}

TEST_F(FontConversion, HeightsAreTenthsOfAPointOrNegativePixels)
{
    LogFont editor = DashboardSettings::DefaultEditorFont();  // 140: 14 points
    EXPECT_DOUBLE_EQ(ToQFont(editor).pointSizeF(), 14.0);
    EXPECT_EQ(ToQFont(editor).family(), QStringLiteral("Courier New"));
    EXPECT_TRUE(ToQFont(editor).fixedPitch());
    EXPECT_EQ(ToQFont(editor).styleHint(), QFont::TypeWriter);

    LogFont pixels = DashboardSettings::DefaultDashboardFont();
    pixels.height = -16;
    EXPECT_EQ(ToQFont(pixels).pixelSize(), 16);

    // A 10-point font from Qt stores 100, also over a base of default size,
    // and a 16-pixel one stores -16.
    EXPECT_EQ(FromQFont(QFont(QStringLiteral("Courier New"), 10), LogFont{}).height, 100);
    EXPECT_EQ(FromQFont(QFont(QStringLiteral("Courier New"), 10), editor).height, 100);
    QFont pixel_font;
    pixel_font.setPixelSize(16);
    EXPECT_EQ(FromQFont(pixel_font, editor).height, -16);
    QFont half_point;
    half_point.setPointSizeF(9.5);
    EXPECT_EQ(FromQFont(half_point, editor).height, 95);
}

// Values a damaged "C2Fonts.sys" can hold: ToQFont keeps Qt within its range
// and the record survives the round trip unchanged.
struct BadFontCase {
    const char* name;
    std::int32_t height;
    std::int32_t weight;
    double point_size;  // what Qt is asked for; -1: a pixel size
    int pixel_size;     // -1: a point size
    int qt_weight;
};

class FontConversionBadInput : public FontConversion, public ::testing::WithParamInterface<BadFontCase> {};

TEST_P(FontConversionBadInput, StaysInQtsRangeAndRoundTrips)
{
    const BadFontCase& c = GetParam();
    LogFont font = DashboardSettings::DefaultDashboardFont();
    font.height = c.height;
    font.weight = c.weight;
    const QFont qt = ToQFont(font);
    if (c.point_size > 0) {
        EXPECT_DOUBLE_EQ(qt.pointSizeF(), c.point_size);
    }
    if (c.pixel_size > 0) {
        EXPECT_EQ(qt.pixelSize(), c.pixel_size);
    }
    EXPECT_EQ(qt.weight(), c.qt_weight);
    EXPECT_EQ(FromQFont(qt, font), font);
}

INSTANTIATE_TEST_SUITE_P(
    Values, FontConversionBadInput,
    ::testing::Values(BadFontCase{"DefaultSizeAndWeight", 0, 0, -1, -1, QFont::Normal},
                      BadFontCase{"HugePointSize", std::numeric_limits<std::int32_t>::max(), 400, 16384.0, -1, 400},
                      BadFontCase{"HugePixelSize", -2000000000, 700, -1, 16384, 700},
                      BadFontCase{"MostNegativeHeight", std::numeric_limits<std::int32_t>::min(), 400, -1, 16384, 400},
                      BadFontCase{"TinyPointSize", 1, 400, 0.1, -1, 400},
                      BadFontCase{"WeightOver1000", 100, 5000, 10.0, -1, 1000},
                      BadFontCase{"NegativeWeight", 100, -3, 10.0, -1, QFont::Normal}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FontConversion, WeightZeroShowsAsNormalAndStaysZero)
{
    LogFont printer = DashboardSettings::DefaultPrinterFont();  // weight 0
    ASSERT_EQ(printer.weight, 0);
    QFont chosen = ToQFont(printer);
    EXPECT_EQ(chosen.weight(), QFont::Normal);
    EXPECT_EQ(FromQFont(chosen, printer).weight, 0);
    chosen.setWeight(QFont::Bold);
    EXPECT_EQ(FromQFont(chosen, printer).weight, 700);
}

TEST_F(FontConversion, StylesAndFaceChangeOnlyWhatTheQFontChanged)
{
    LogFont base = DashboardSettings::DefaultEditorFont();
    base.italic = 1;
    base.width = 7;
    base.escapement = 900;
    base.char_set = 238;
    base.quality = 5;
    QFont chosen = ToQFont(base);
    EXPECT_TRUE(chosen.italic());
    chosen.setItalic(false);
    chosen.setUnderline(true);
    chosen.setStrikeOut(true);
    chosen.setFamily(QStringLiteral("Liberation Mono"));
    chosen.setPointSize(12);

    const LogFont result = FromQFont(chosen, base);
    EXPECT_EQ(result.italic, 0);
    EXPECT_EQ(result.underline, 1);
    EXPECT_EQ(result.strike_out, 1);
    EXPECT_EQ(result.face_name, u"Liberation Mono");
    EXPECT_EQ(result.height, 120);
    // Fields Qt has no counterpart for keep the base's values.
    EXPECT_EQ(result.width, 7);
    EXPECT_EQ(result.escapement, 900);
    EXPECT_EQ(result.char_set, 238);
    EXPECT_EQ(result.quality, 5);
    // The explicit hint and pitch of the QFont survive; a face picked without
    // them takes the pitch of the face Qt found, which depends on the fonts
    // installed: only its form is checked.
    EXPECT_EQ(result.pitch_and_family, 0x31);
    QFont from_dialog(QStringLiteral("Some Face"), 11);
    const std::uint8_t picked = FromQFont(from_dialog, base).pitch_and_family;
    EXPECT_TRUE(picked == 0x31 || picked == 0x02) << int(picked);
}

TEST_F(FontConversion, PitchAndFamilyBecomeFixedPitchAndAStyleHint)
{
    struct Case {
        std::uint8_t pitch_and_family;
        bool fixed;
        QFont::StyleHint hint;
    };
    for (const Case& c : {Case{0x00, false, QFont::AnyStyle}, Case{0x12, false, QFont::Serif},
                          Case{0x22, false, QFont::SansSerif}, Case{0x31, true, QFont::TypeWriter},
                          Case{0x41, true, QFont::Cursive}, Case{0x50, false, QFont::Decorative},
                          Case{0xF3, false, QFont::AnyStyle}}) {
        LogFont font;
        font.pitch_and_family = c.pitch_and_family;
        const QFont qt = ToQFont(font);
        EXPECT_EQ(qt.fixedPitch(), c.fixed) << int(c.pitch_and_family);
        EXPECT_EQ(qt.styleHint(), c.hint) << int(c.pitch_and_family);
        EXPECT_EQ(FromQFont(qt, font).pitch_and_family, c.pitch_and_family);
    }
    // Switched explicitly: the family from the hint, the pitch from the flag.
    LogFont base = DashboardSettings::DefaultEditorFont();  // 0x31
    QFont serif = ToQFont(base);
    serif.setStyleHint(QFont::Serif);
    serif.setFixedPitch(false);
    EXPECT_EQ(FromQFont(serif, base).pitch_and_family, 0x10);
}

TEST_F(FontConversion, FaceNamesRoundTripAsStoredAndNewOnesAreCutWithoutSplittingAPair)
{
    // A 40-unit name and one with a lone surrogate, as a damaged file gives them.
    LogFont long_face = DashboardSettings::DefaultDashboardFont();
    long_face.face_name = std::u16string(40, u'W');
    EXPECT_EQ(FromQFont(ToQFont(long_face), long_face), long_face);
    LogFont broken = DashboardSettings::DefaultDashboardFont();
    broken.face_name = u"Ari\xD800l";
    EXPECT_EQ(FromQFont(ToQFont(broken), broken), broken);
    LogFont with_nul = DashboardSettings::DefaultDashboardFont();
    with_nul.face_name = std::u16string(u"Arial\0junk", 10);
    EXPECT_EQ(ToQFont(with_nul).family(), QStringLiteral("Arial"));

    // A new face of 40 units is cut to 31; a pair across the cut goes whole.
    QFont chosen = ToQFont(long_face);
    chosen.setFamily(QString(40, QLatin1Char('X')));
    EXPECT_EQ(FromQFont(chosen, long_face).face_name, std::u16string(31, u'X'));
    std::u16string paired(30, u'Y');
    paired += u"\U0001F600tail";  // the pair sits at units 30 and 31
    chosen.setFamily(QString::fromStdU16String(paired));
    EXPECT_EQ(FromQFont(chosen, long_face).face_name, std::u16string(30, u'Y'));
}

}  // namespace
}  // namespace ovra
