/*
 * Builds the file dialog's filter by putting a machine's name, reduced to harmless pattern
 * characters, into a fixed template.
 */
#include "monitoring/detailed_graph/shift_file_filter.h"

#include <QList>

namespace ovra {
namespace {

bool KeptInPattern(char32_t c)
{
    // Explicit ASCII ranges, so that the narrowing to char16_t below loses nothing.
    return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || (c >= U'0' && c <= U'9') || c == U'_' ||
           c == U'-' || c == U'.';
}

}  // namespace

QString ShiftFilePatternName(std::string_view machine_name)
{
    // One '?' a character (a code point), as the file system's names count them.
    QString pattern;
    for (const char32_t c : QString::fromUtf8(machine_name.data(), static_cast<qsizetype>(machine_name.size()))
                                .toUcs4())
        pattern += KeptInPattern(c) ? QChar(static_cast<char16_t>(c)) : QChar(u'?');
    return pattern;
}

QString ShiftFileDialogFilter(std::string_view machine_name)
{
    return QStringLiteral("Monitoring file (.MON) | ?????_%1_SHIFT?*.MON||").arg(ShiftFilePatternName(machine_name));
}

}  // namespace ovra
