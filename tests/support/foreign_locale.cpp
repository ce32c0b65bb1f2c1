/*
 * Switches the process to German number and date habits and puts the earlier state back at the
 * end. The C++ global locale goes first, as it needs nothing installed; then the C library's
 * installed locales are tried, and one is built only when they fail. The settings belong to the
 * whole process, so nested objects must end in reverse order.
 */
#include "tests/support/foreign_locale.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <cstring>

namespace ovra::test {
namespace {

// The grouping string is one character of value 3, meaning groups of three digits: 1234567 is
// written 1.234.567.
struct CommaPunct : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
};

// A locale source in plain ASCII: decimal comma and German calendar names.
constexpr const char* kSource =
    "LC_CTYPE\ncopy \"POSIX\"\nEND LC_CTYPE\n"
    "LC_NUMERIC\ndecimal_point \",\"\nthousands_sep \".\"\ngrouping 3;3\nEND LC_NUMERIC\n"
    "LC_TIME\n"
    "abday \"So\";\"Mo\";\"Di\";\"Mi\";\"Do\";\"Fr\";\"Sa\"\n"
    "day \"Sonntag\";\"Montag\";\"Dienstag\";\"Mittwoch\";\"Donnerstag\";\"Freitag\";\"Samstag\"\n"
    "abmon \"Jan\";\"Feb\";\"Mrz\";\"Apr\";\"Mai\";\"Jun\";\"Jul\";\"Aug\";\"Sep\";\"Okt\";\"Nov\";\"Dez\"\n"
    "mon \"Januar\";\"Februar\";\"Maerz\";\"April\";\"Mai\";\"Juni\";\"Juli\";\"August\";\"September\";"
    "\"Oktober\";\"November\";\"Dezember\"\n"
    "d_t_fmt \"%a %d %b %Y %T\"\nd_fmt \"%d.%m.%Y\"\nt_fmt \"%T\"\nam_pm \"\";\"\"\nt_fmt_ampm \"\"\n"
    "END LC_TIME\n";

}  // namespace

// The text setlocale returns may be overwritten by its next call, so it is kept as a string.
ForeignLocale::ForeignLocale() : old_c_(std::setlocale(LC_ALL, nullptr)), old_cpp_(std::locale::classic())
{
    old_cpp_ = std::locale::global(std::locale(std::locale::classic(), new CommaPunct));
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE"})
        if (TrySetC(name))
            return;
    if (CompileLocale())
        TrySetC("ovra_FOREIGN");
}

ForeignLocale::~ForeignLocale()
{
    std::setlocale(LC_ALL, old_c_.c_str());
    std::locale::global(old_cpp_);
    if (locpath_set_)
        unsetenv("LOCPATH");
}

// An accepted name counts only if 1.5 prints as "1,5" and March is not "Mar"; otherwise the old
// locale is set again.
bool ForeignLocale::TrySetC(const char* name)
{
    if (std::setlocale(LC_ALL, name) == nullptr)
        return false;
    char number[16];
    std::snprintf(number, sizeof number, "%.1f", 1.5);
    std::tm march{};
    march.tm_mon = 2;
    char month[16] = {};
    std::strftime(month, sizeof month, "%b", &march);
    c_switched_ = std::strcmp(number, "1,5") == 0 && std::strcmp(month, "Mar") != 0;
    if (!c_switched_)
        std::setlocale(LC_ALL, old_c_.c_str());
    return c_switched_;
}

bool ForeignLocale::CompileLocale()
{
    // A LOCPATH from outside is left alone, so the destructor unsets only a value set here.
    if (std::getenv("LOCPATH") != nullptr)
        return false;
    const std::string folder = dir_.Path().string();
    const std::string source = dir_.WriteFile("foreign.src", kSource).string();
    const std::string command =
        "localedef -i '" + source + "' -f ANSI_X3.4-1968 '" + folder + "/ovra_FOREIGN' >/dev/null 2>&1";
    // Warnings about categories left out give a non-zero status; the locale is made all the same.
    [[maybe_unused]] const int status = std::system(command.c_str());
    setenv("LOCPATH", folder.c_str(), 1);
    locpath_set_ = true;
    return true;
}

}  // namespace ovra::test
