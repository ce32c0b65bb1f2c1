#include "editor/view/text_edit_view.h"

#include "platform/ui/color_conversion.h"
#include "platform/ui/font_conversion.h"
#include "platform/ui/window_message.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <limits>

namespace ovra {

namespace {

// Space between the window's left edge and the text, in pixels.
constexpr int kTextIndent = 4;

QString LineString(const LineText& text)
{
    if (text.IsWide()) {
        const std::u16string_view units = text.Utf16();
        return QString::fromUtf16(units.data(), static_cast<qsizetype>(units.size()));
    }
    const std::string_view bytes = text.Latin1();
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

int ClampToInt(std::int64_t value, int low, int high)
{
    return static_cast<int>(std::clamp<std::int64_t>(value, low, high));
}

}  // namespace

TextEditView::TextEditView(TextEditDocument& document, QWidget* parent)
    : QAbstractScrollArea(parent), document_(document)
{
    setObjectName(QStringLiteral("TextEditView"));
    setFocusPolicy(Qt::StrongFocus);
    horizontalScrollBar()->setSingleStep(8);
    auto* messages = new WindowMessageMap(this);
    messages->On(kMsgEditorScrollSync,
                 [this](const WindowMessage& message) { SetTopLine(static_cast<std::int64_t>(message.LParam())); });
    document_.AddObserver(this);
    ApplySettings();
}

TextEditView::~TextEditView()
{
    document_.RemoveObserver(this);
}

int TextEditView::LineCount() const
{
    const std::size_t count = std::max<std::size_t>(document_.LineCount(), 1);
    return static_cast<int>(std::min<std::size_t>(count, std::numeric_limits<int>::max()));
}

int TextEditView::LineHeight() const
{
    return std::max(fontMetrics().height(), 1);
}

int TextEditView::VisibleLineCount() const
{
    return std::max(viewport()->height() / LineHeight(), 1);
}

void TextEditView::SetTopLine(std::int64_t line)
{
    const int top = ClampToInt(line, 0, LineCount() - 1);
    if (top != m_TopLine) {
        m_TopLine = top;
        viewport()->update();
    }
    UpdateScrollBars();
}

void TextEditView::SetHorzOffset(int offset)
{
    offset = std::max(offset, 0);
    if (offset != m_HorzOffset) {
        m_HorzOffset = offset;
        viewport()->update();
    }
    UpdateScrollBars();
}

int TextEditView::TextX(const TextPosition& position) const
{
    const TextLine line = document_.GetLine(position.line);
    const QString prefix = LineString(line.text.substr(0, position.column));
    return kTextIndent + fontMetrics().horizontalAdvance(prefix);
}

void TextEditView::ScrollToPosition(const TextPosition& position)
{
    const auto line = static_cast<std::int64_t>(std::min<std::size_t>(position.line, LineCount() - 1));
    SetTopLine(line - VisibleLineCount() / 2);

    const int x = TextX(position);
    const int width = viewport()->width();
    const int margin = fontMetrics().averageCharWidth();
    if (x - margin < m_HorzOffset || x + margin > m_HorzOffset + width)
        SetHorzOffset(x - width / 2);
}

void TextEditView::ApplySettings()
{
    QFont font = ToQFont(m_EditorFont);
    if (m_EditorFont.face_name.empty()) {
        const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        font.setFamilies(fixed.families());
        font.setStyleHint(QFont::TypeWriter);
    }
    setFont(font);
    QPalette colors = palette();
    colors.setColor(QPalette::Base, ToQColor(m_Colors.Background));
    colors.setColor(QPalette::Text, ToQColor(m_Colors.Foreground));
    setPalette(colors);
    UpdateScrollBars();
    viewport()->update();
}

void TextEditView::OnUpdate(const TextEditDocument&)
{
    SetTopLine(m_TopLine);  // the text may have become shorter
    viewport()->update();
}

void TextEditView::UpdateScrollBars()
{
    syncing_bars_ = true;
    QScrollBar* vertical = verticalScrollBar();
    vertical->setRange(0, LineCount() - 1);
    vertical->setPageStep(VisibleLineCount());
    vertical->setValue(m_TopLine);

    // Only the lines on screen are measured: a program of millions of lines
    // is never read whole for its widest line.
    int widest = 0;
    const QFontMetrics metrics = fontMetrics();
    const auto first = static_cast<std::size_t>(m_TopLine);
    for (const TextLine& line : document_.Lines(first, first + static_cast<std::size_t>(VisibleLineCount()) + 1))
        widest = std::max(widest, metrics.horizontalAdvance(LineString(line.text)));
    QScrollBar* horizontal = horizontalScrollBar();
    horizontal->setRange(0, std::max(widest + 2 * kTextIndent - viewport()->width(), m_HorzOffset));
    horizontal->setPageStep(std::max(viewport()->width(), 1));
    horizontal->setValue(m_HorzOffset);
    syncing_bars_ = false;
}

void TextEditView::scrollContentsBy(int, int)
{
    if (syncing_bars_)
        return;
    m_TopLine = verticalScrollBar()->value();
    m_HorzOffset = horizontalScrollBar()->value();
    UpdateScrollBars();
    viewport()->update();
}

void TextEditView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollBars();
}

void TextEditView::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), ToQColor(m_Colors.Background));
    painter.setPen(ToQColor(m_Colors.Foreground));
    painter.setFont(font());

    const int height = LineHeight();
    const int ascent = fontMetrics().ascent();
    const auto first = static_cast<std::size_t>(m_TopLine);
    int y = 0;
    for (const TextLine& line : document_.Lines(first, first + static_cast<std::size_t>(VisibleLineCount()) + 1)) {
        painter.drawText(kTextIndent - m_HorzOffset, y + ascent, LineString(line.text));
        y += height;
    }
}

}  // namespace ovra
