/*
 * Checks that the filter ShiftFileDialogFilter builds from a machine name, once ToQtNameFilters
 * has converted it, lists that machine's shift files and rejects near misses. Matching imitates
 * Qt's file dialog: PatternsQtTakes extracts the wildcards and Lists tries them on a file name.
 */
#include "monitoring/detailed_graph/shift_file_filter.h"

#include "platform/ui/file_dialogs.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace ovra {
namespace {

// The patterns Qt's file dialog takes from a name filter: the last
// parenthesised group when it holds only the characters Qt allows there
// (else the whole filter), split at blanks.
QStringList PatternsQtTakes(const QString& name_filter)
{
    // The second group admits no parentheses or non-ASCII letters, so one left in a pattern makes
    // the match fail and the whole filter text is split instead.
    static const QRegularExpression group(
        QStringLiteral("^(.*)\\(([a-zA-Z0-9_.,*? +;#\\-\\[\\]@\\{\\}/!<>\\$%&=^~:\\|]*)\\)$"));
    const QRegularExpressionMatch match = group.match(name_filter);
    const QString patterns = match.hasMatch() ? match.captured(2) : name_filter;
    return patterns.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

bool Lists(const QString& name_filter, const QString& file_name)
{
    // The wildcard is anchored at both ends, so it must cover the full file name.
    for (const QString& pattern : PatternsQtTakes(name_filter))
        if (QRegularExpression::fromWildcard(pattern, Qt::CaseSensitive).match(file_name).hasMatch())
            return true;
    return false;
}

TEST(ShiftFileFilter, EveryMachineNameListsItsOwnShiftFilesAndNoOthers)
{
    const struct {
        const char* machine;
        QString pattern_name;
        QString own_file;
        QString other_file;
    } cases[] = {
        {"LATHE_1", "LATHE_1", "Jan05_LATHE_1_SHIFT2.MON", "Jan05_LATHE_12_SHIFT2.MON"},
        {"M(1) B", "M?1??B", "Jan05_M(1) B_SHIFT1.MON", "Jan05_M(1) BX_SHIFT1.MON"},
        {"A|B*[x]", "A?B??x?", "Mar01_A|B*[x]_SHIFT3_HEAD1.MON", "Mar01_A|B*[x]_SHIFT3.TXT"},
        {"Dreh\xC3\xA4 7.2-a", "Dreh??7.2-a", "Feb10_Dreh\u00e4 7.2-a_SHIFT1.MON", "Feb10_Drehae 7.2-a_SHIFT1.MON"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.machine);
        const QString filter = ShiftFileDialogFilter(c.machine);
        EXPECT_EQ(filter, QStringLiteral("Monitoring file (.MON) | ?????_%1_SHIFT?*.MON||").arg(c.pattern_name));
        const QStringList name_filters = ToQtNameFilters(filter);
        // Must stop here on failure, since front() needs an element.
        ASSERT_EQ(name_filters.size(), 1);
        // The description's "(.MON)" is not taken for the pattern.
        EXPECT_FALSE(PatternsQtTakes(name_filters.front()).contains(QStringLiteral(".MON")));
        EXPECT_TRUE(Lists(name_filters.front(), c.own_file)) << name_filters.front().toStdString();
        EXPECT_FALSE(Lists(name_filters.front(), c.other_file));
    }
}

}  // namespace
}  // namespace ovra
