/*
 * Checks that the Windows system colours follow Qt's application palette and that tests can put
 * fixed ones in their place. The first test changes the global palette, reads
 * CurrentSystemColors() and puts the palette back. The second reads through GetSysColor() while a
 * FixedSystemColors object is in scope.
 */
#include "platform/ui/drawing/system_colors_service.h"
#include "tests/support/ui/qt_application.h"
#include "tests/support/ui/scripted_services.h"

#include <QApplication>
#include <QPalette>

#include <gtest/gtest.h>

namespace ovra {
namespace {

class SystemColorsTest : public test::UiTest {};

TEST_F(SystemColorsTest, ComeFromTheApplicationPalette)
{
    const QPalette saved = QApplication::palette();
    QPalette palette = saved;
    // Each role gets a colour of its own, so two roles mixed up would show as a wrong value.
    palette.setColor(QPalette::Window, QColor(1, 2, 3));
    palette.setColor(QPalette::Button, QColor(4, 5, 6));
    palette.setColor(QPalette::Light, QColor(7, 8, 9));
    palette.setColor(QPalette::Midlight, QColor(10, 11, 12));
    palette.setColor(QPalette::Dark, QColor(13, 14, 15));
    palette.setColor(QPalette::Shadow, QColor(16, 17, 18));
    QApplication::setPalette(palette);

    const SystemColors colors = CurrentSystemColors();
    // The palette belongs to the whole application, so it goes back before the checks; the colours
    // are already held by value.
    QApplication::setPalette(saved);
    EXPECT_EQ(colors.menu, MakeColorRef(1, 2, 3));
    EXPECT_EQ(colors.face, MakeColorRef(4, 5, 6));
    EXPECT_EQ(colors.highlight, MakeColorRef(7, 8, 9));
    EXPECT_EQ(colors.light, MakeColorRef(10, 11, 12));
    EXPECT_EQ(colors.shadow, MakeColorRef(13, 14, 15));
    EXPECT_EQ(colors.dark_shadow, MakeColorRef(16, 17, 18));
    EXPECT_EQ(colors.Get(SystemColor::k3dDarkShadow), colors.dark_shadow);
}

TEST_F(SystemColorsTest, TestsPutFixedValuesInPlace)
{
    {
        // The inner scope ends this object before the next one is made, so the two never overlap.
        test::FixedSystemColors fixed;
        EXPECT_EQ(GetSysColor(SystemColor::kMenu), SystemColors::Classic().menu);
        EXPECT_EQ(GetSysColor(SystemColor::k3dShadow), SystemColors::Classic().shadow);
    }
    SystemColors custom;
    custom.menu = 0x123456;
    test::FixedSystemColors fixed(custom);
    EXPECT_EQ(GetSysColor(SystemColor::kMenu), 0x123456u);
}

}  // namespace
}  // namespace ovra
