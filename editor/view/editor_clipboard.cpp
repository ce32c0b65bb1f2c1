/*
 * Carries text between the editor and Qt's clipboard or drag data. Outgoing text is wrapped in a
 * QMimeData, either from a given string or straight from the document's selection, and handed to
 * the clipboard, which then owns it. Incoming data must first pass OffersText; its text then goes
 * through EditorTextFromExchange before the caller sees it. Nothing is kept between calls, and
 * where the application has no clipboard the functions do nothing or report no text.
 */
#include "editor/view/editor_clipboard.h"

#include "nc/huge_pages.h"
#include "nc/text_edit_document.h"

#include <QChar>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace ovra {

std::u16string EditorTextFromExchange(std::u16string_view text)
{
    // Windows programs end clipboard text at its terminating null; text with
    // a NUL inside ends there too.
    const std::size_t nul = text.find(u'\0');
    if (nul != std::u16string_view::npos)
        text = text.substr(0, nul);
    std::u16string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        // The line feed of a CR LF is skipped here, so "a\r\r\nb" becomes a, two line feeds and b.
        // A lone line feed reaches the last branch and stays as it is.
        if (unit == u'\r') {
            out.push_back(u'\n');
            if (i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
        } else if (QChar::isHighSurrogate(unit)) {
            if (i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1])) {
                out.push_back(unit);
                // The increment consumes the low half, so the loop does not meet it again and take
                // it for a stray one.
                out.push_back(text[++i]);
            } else {
                out.push_back(u'\uFFFD');
            }
        } else if (QChar::isLowSurrogate(unit)) {
            out.push_back(u'\uFFFD');
        } else {
            out.push_back(unit);
        }
    }
    return out;
}

std::unique_ptr<QMimeData> MakeTextMimeData(std::u16string_view text)
{
    auto data = std::make_unique<QMimeData>();
    data->setText(QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size())));
    return data;
}

void CopyTextToClipboard(std::u16string_view text)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard == nullptr)
        return;
    clipboard->setMimeData(MakeTextMimeData(text).release());
}

void CopySelectionToClipboard(const TextEditDocument& document)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard == nullptr)
        return;
    // Must be asked with the same separator length that CopySelectedText writes: the string below
    // is allocated once, uninitialized, and has to be filled exactly.
    const std::size_t size = document.SelectedTextSize(kClipboardLineSeparator.size());
    QString text(static_cast<qsizetype>(size), Qt::Uninitialized);
    AdviseHugePages(text.data(), size * sizeof(char16_t));
    document.CopySelectedText(reinterpret_cast<char16_t*>(text.data()), kClipboardLineSeparator);
    auto data = std::make_unique<QMimeData>();
    data->setText(text);
    text.clear();   // the clipboard's copy is the only one
    clipboard->setMimeData(data.release());
}

bool OffersText(const QMimeData* data)
{
    if (data == nullptr)
        return false;
    for (const QString& format : data->formats()) {
        if (format == QLatin1String("text/plain") || format.startsWith(QLatin1String("text/plain;")))
            return true;
    }
    return false;
}

std::u16string ReadClipboardText(const QMimeData* data)
{
    if (!OffersText(data))
        return {};
    const QString text = data->text();
    // The view points into `text`, which has to live until the conversion has built its own
    // string.
    return EditorTextFromExchange(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                                      static_cast<std::size_t>(text.size())));
}

std::u16string ReadClipboardText()
{
    const QClipboard* clipboard = QGuiApplication::clipboard();
    return clipboard == nullptr ? std::u16string() : ReadClipboardText(clipboard->mimeData());
}

bool ClipboardHasText()
{
    const QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard == nullptr)
        return false;
    return OffersText(clipboard->mimeData());
}

}  // namespace ovra
