#include "editor/calculators/tables/generic_table_window.h"

#include "platform/ui/dialog_controls.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QPlainTextEdit>
#include <QScreen>

#include <algorithm>

namespace ovra {
namespace {

// Fixedsys where it exists, else the platform's fixed-pitch font.
QFont TableFont()
{
    QFont font(QStringLiteral("Fixedsys"), 9);
    font.setStyleHint(QFont::TypeWriter);
    if (font.exactMatch() && QFontInfo(font).fixedPitch())
        return font;
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fixed.setPointSize(9);
    return fixed;
}

}  // namespace

CSolverGenericTable::CSolverGenericTable(QWidget* parent) : CSolver(230, parent) {}

void CSolverGenericTable::CreateControls()
{
    setWindowTitle(QStringLiteral("Table"));
    auto* text = new QPlainTextEdit(this);
    SetControlId(text, kTextId);
    text->setReadOnly(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    text->setLineWrapMode(QPlainTextEdit::NoWrap);
    text->setFont(TableFont());
    SetTemplateSize(QSize(200, 150));
}

void CSolverGenericTable::OnInitDialog()
{
    auto* text = FindControl<QPlainTextEdit>(this, kTextId);
    // The edit keeps its lines apart by itself: the CR of each CR LF goes,
    // and so does the last line end, which would only add an empty line.
    QString shown = m_strTable;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (shown.endsWith(QLatin1Char('\n')))
        shown.chop(1);
    text->setPlainText(shown);

    // The widest line measured in the window's own font, as wide again by
    // half for the fixed-pitch font (never narrower than the line in that
    // font), and the lines' total height in the font they are shown in.
    const QFontMetrics window_metrics(font());
    const QFontMetrics table_metrics(text->font());
    int widest = 0;
    int widest_shown = 0;
    int total_height = 0;
    for (const QString& line : m_strTable.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        QString bare = line;
        if (bare.endsWith(QLatin1Char('\r')))
            bare.chop(1);
        widest = std::max(widest, window_metrics.horizontalAdvance(bare));
        widest_shown = std::max(widest_shown, table_metrics.horizontalAdvance(bare));
        total_height += table_metrics.lineSpacing();
    }
    const int text_width = std::max(static_cast<int>(1.5 * widest), widest_shown);

    // The edit's own frame and margins come on top of the text; Qt's text
    // box counts a line as visible only with one pixel to spare below it.
    const int chrome = 2 * (text->frameWidth() + static_cast<int>(text->document()->documentMargin())) + 1;
    const int pin_height = PinButton().height();
    QSize edit(text_width + chrome, total_height + chrome);
    // A text larger than the screen scrolls instead.
    if (const QScreen* screen = this->screen()) {
        const QSize room = screen->availableGeometry().size() - QSize(10, pin_height + 10);
        edit = edit.boundedTo(room.expandedTo(QSize(100, 100)));
    }
    text->setGeometry(5, pin_height + 5, edit.width(), edit.height());
    SetTemplateSize(QSize(10 + edit.width(), pin_height + 5 + edit.height() + 5));
    PinButton().move(width() - PinButton().width() - 10, 0);
    // The full size is the one that fits the text, also after a roll-up.
    RememberFullSize();
}

}  // namespace ovra
