// Plain Latin-1 text in a fixed-pitch font is drawn from glyphs looked up
// one a unit, without shaping, each in a cell of the font's whole-pixel
// character width: it must look as the painter's own drawText of each
// character at its cell does, and proportional text as the painter's text.
// Compared on the same machine, so any font passes.
#include "platform/ui/drawing/canvas_widget.h"
#include "platform/ui/drawing/font_maker.h"
#include "tests/support/ui/qt_application.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace ovra {
namespace {

class FixedPitchText : public test::UiTest {};

TEST_F(FixedPitchText, LooksAsThePaintersOwnText)
{
    for (const bool fixed : {true, false}) {
        LogFont log;
        log.height = -18;
        log.face_name = fixed ? u"Courier New" : u"Arial";
        const Font font = Font::FromLogFont(log);
        for (const std::u16string& text : {std::u16string(u"N10 G01 X-12.5 Y0.25 F1500 (CUT)"),
                                          std::u16string(u"caf\u00e9 \u00b0 \u00d8 10")}) {
            const QImage canvas_image = RenderCanvasImage(360, 30, [&](Canvas& canvas, const Rect&) {
                canvas.SelectFont(font);
                canvas.SetBkMode(BackgroundMode::kTransparent);
                canvas.TextOut(4, 5, text);
            });
            QImage painter_image(360, 30, QImage::Format_RGB32);
            painter_image.setDotsPerMeterX(canvas_image.dotsPerMeterX());
            painter_image.setDotsPerMeterY(canvas_image.dotsPerMeterY());
            painter_image.fill(Qt::white);
            {
                QPainter painter(&painter_image);
                const QFont qt_font = MakeQFont(font, 96);
                const QFontMetrics metrics(qt_font);
                painter.setFont(qt_font);
                painter.setPen(Qt::black);
                const QString string = QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
                if (fixed) {
                    for (qsizetype i = 0; i < string.size(); ++i)
                        painter.drawText(4 + static_cast<int>(i) * metrics.averageCharWidth(), 5 + metrics.ascent(),
                                         string.mid(i, 1));
                } else {
                    painter.drawText(4, 5 + metrics.ascent(), string);
                }
            }
            int differing = 0;
            int inked = 0;
            for (int y = 0; y < 30; ++y) {
                for (int x = 0; x < 360; ++x) {
                    const int a = qGray(canvas_image.pixel(x, y));
                    const int b = qGray(painter_image.pixel(x, y));
                    inked += a < 128;
                    differing += std::abs(a - b) > 64;
                }
            }
            EXPECT_GT(inked, 50) << fixed;
            EXPECT_EQ(differing, 0) << "fixed pitch " << fixed;
        }
    }
}

}  // namespace
}  // namespace ovra
