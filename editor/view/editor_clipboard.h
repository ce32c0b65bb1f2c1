#pragma once

#include <memory>
#include <string>
#include <string_view>

class QMimeData;

namespace ovra {

class TextEditDocument;

// The editor's text exchange with the clipboard and with drag and drop.
// text/plain (Unicode) is the only format either way. UI thread only.

// Text as it leaves the editor: the selection with its lines joined by CR LF
// (GetSelectedText with the separator u"\r\n").
inline constexpr std::u16string_view kClipboardLineSeparator = u"\r\n";

// Text as the editor takes it: up to the first NUL, every CR LF and lone CR
// turned into one line feed, and a surrogate without its other half turned
// into U+FFFD. One pass, one output string.
std::u16string EditorTextFromExchange(std::u16string_view text);

// The data offered for the clipboard or a drag: the text as text/plain.
std::unique_ptr<QMimeData> MakeTextMimeData(std::u16string_view text);

// Replaces the clipboard's contents with the text as text/plain.
void CopyTextToClipboard(std::u16string_view text);
// Replaces the clipboard's contents with the document's selection, written
// straight into the clipboard's string: a whole 100 MB program is copied
// once, not first into a text of its own.
void CopySelectionToClipboard(const TextEditDocument& document);

// The text/plain text of the data, as the editor takes it; empty for null
// data or data without text.
std::u16string ReadClipboardText(const QMimeData* data);

// Whether the data offers text/plain itself. A file list alone does not
// count, although Qt would turn its addresses into text.
bool OffersText(const QMimeData* data);

// The clipboard's text as the editor takes it; empty without text.
std::u16string ReadClipboardText();

// Whether the clipboard offers text (Paste's enable rule).
bool ClipboardHasText();

}  // namespace ovra
