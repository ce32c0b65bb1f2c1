/*
 * Turns the application's Qt palette into the set of colours that drawing code asks for by Windows
 * names. The free functions go through the current service, so a replacement put in place for
 * tests reaches every caller of them. The palette service keeps nothing between calls, so a
 * palette change shows at the next query.
 */
#include "platform/ui/drawing/system_colors_service.h"

#include "platform/ui/color_conversion.h"

#include <QGuiApplication>
#include <QPalette>

namespace ovra {

namespace {

class PaletteSystemColors final : public SystemColorService {
public:
    SystemColors Colors() override
    {
        if (QGuiApplication::instance() == nullptr)
            return SystemColors::Classic();
        const QPalette palette = QGuiApplication::palette();
        const auto color = [&palette](QPalette::ColorRole role) {
            // The Active group is read whatever window has the focus, so the colours stay the same
            // when a window is deactivated.
            return FromQColor(palette.color(QPalette::Active, role));
        };
        SystemColors colors;
        colors.menu = color(QPalette::Window);
        colors.window = color(QPalette::Base);
        colors.window_text = color(QPalette::Text);
        colors.face = color(QPalette::Button);
        colors.light = color(QPalette::Midlight);
        colors.highlight = color(QPalette::Light);
        colors.shadow = color(QPalette::Dark);
        colors.dark_shadow = color(QPalette::Shadow);
        return colors;
    }
};

}  // namespace

SystemColorService& SystemColorService::Default()
{
    static PaletteSystemColors service;
    return service;
}

SystemColors CurrentSystemColors()
{
    return CurrentService<SystemColorService>().Colors();
}

ColorRef GetSysColor(SystemColor which)
{
    return CurrentSystemColors().Get(which);
}

}  // namespace ovra
