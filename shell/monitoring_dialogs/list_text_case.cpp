/*
 * Folds and compares UTF-16 text without regard to case by lending it to Qt's Unicode functions.
 */
#include "shell/monitoring_dialogs/list_text_case.h"

#include <QString>

namespace ovra {

std::u16string FoldListCase(std::u16string_view text)
{
    // The length is passed explicitly, so the view needs no terminating null.
    const QString folded = QString(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size()))
                               .toCaseFolded();
    return std::u16string(reinterpret_cast<const char16_t*>(folded.utf16()), static_cast<std::size_t>(folded.size()));
}

bool EqualIgnoringCase(std::u16string_view a, std::u16string_view b)
{
    // Both sides are compared through views, without copying the text.
    return QStringView(a.data(), static_cast<qsizetype>(a.size()))
               .compare(QStringView(b.data(), static_cast<qsizetype>(b.size())), Qt::CaseInsensitive) == 0;
}

}  // namespace ovra
