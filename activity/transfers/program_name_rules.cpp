/*
 * Turns program names from machines into file names and finds the files that fit them.
 * FindMatchingFiles joins the parts: it lists one folder, keeps the names MatchesWildcard accepts,
 * sorts them, then drops hold files, backups and entries outside the folder. MapReceivedName runs
 * its fixed replacements before the configured ones, so configured find texts meet the already
 * mapped name. Nothing is kept between calls.
 */
#include "activity/transfers/program_name_rules.h"

#include "activity/transfers/transfer_text_utilities.h"
#include "foundation/no_case.h"
#include "foundation/path_containment.h"
#include "machines/config/dnc_configuration.h"

#include <algorithm>
#include <system_error>

namespace ovra {
namespace {

// Continuation bytes are 0x80 to 0xBF: in "é" (C3 A9), C3 starts the character and A9 continues
// it.
bool IsContinuationByte(char ch) { return (static_cast<unsigned char>(ch) & 0xC0) == 0x80; }

// Bytes of the character that starts at `pos`.
std::size_t CharacterBytes(std::string_view text, std::size_t pos)
{
    // At least one byte is taken even when `pos` is on a stray continuation byte, so callers
    // always move forward.
    std::size_t end = pos + 1;
    while (end < text.size() && IsContinuationByte(text[end]))
        ++end;
    return end - pos;
}

// `find` must not be empty: an empty text is found at every position, and with an empty
// replacement the loop would not end. The search resumes behind the replacement, so removing "_N_"
// from "__N_N_" leaves the newly joined "_N_".
void ReplaceAll(std::string& text, std::string_view find, std::string_view replacement)
{
    std::size_t pos = text.find(find);
    while (pos != std::string::npos) {
        text.replace(pos, find.size(), replacement);
        pos = text.find(find, pos + replacement.size());
    }
}

}  // namespace

std::size_t Utf8CharacterCount(std::string_view text)
{
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char ch) { return !IsContinuationByte(ch); }));
}

std::size_t Utf8PrefixBytes(std::string_view text, std::size_t characters)
{
    // Stops at the end of the text, so the result is a valid cut position: two characters of "Öl1"
    // are 3 bytes.
    std::size_t pos = 0;
    while (characters > 0 && pos < text.size()) {
        pos += CharacterBytes(text, pos);
        --characters;
    }
    return pos;
}

std::optional<std::size_t> ProgramNumberLength(const DncConfiguration& dnc)
{
    // Tested before the cast, which would turn a negative value into a huge length and so into
    // 255.
    if (dnc.value_rg < 0)
        return std::nullopt;
    return std::min(static_cast<std::size_t>(dnc.value_rg), kMaxProgramNameLength);
}

bool MatchesWildcard(std::string_view pattern, std::string_view name)
{
    // Greedy match with one back-track point, the last "*": linear for the
    // patterns used here and never recursive.
    std::size_t p = 0;
    std::size_t n = 0;
    std::size_t star = std::string_view::npos;
    std::size_t star_name = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            // The star first takes an empty run; `star_name` marks where its run ends in the name.
            star = ++p;
            star_name = n;
            continue;
        }
        if (p < pattern.size() && pattern[p] == '?') {
            ++p;
            n += CharacterBytes(name, n);
            continue;
        }
        if (p < pattern.size() && FoldAsciiCase(pattern[p]) == FoldAsciiCase(name[n])) {
            ++p;
            ++n;
            continue;
        }
        if (star == std::string_view::npos)
            return false;
        // On a mismatch the last star takes one more character and matching restarts behind it:
        // "*12" on "O1212" fails after the first "12" and succeeds on the second.
        p = star;
        star_name += CharacterBytes(name, star_name);
        n = star_name;
    }
    // Stars left over match an empty run, so "O1*" also accepts "O1".
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

bool IsBackupFile(const std::filesystem::path& path)
{
    // The expression ".ORG\d*$": "." stands for any character but a line end.
    const std::string& text = path.native();
    std::size_t end = text.size();
    while (end > 0 && text[end - 1] >= '0' && text[end - 1] <= '9')
        --end;
    // Four characters are needed before the digits, which also keeps `end - 4` from wrapping. For
    // "O10.ORG12" `end` drops from 9 to 7 and "ORG" is compared at 4, case-sensitively.
    if (end < 4 || text.compare(end - 3, 3, "ORG") != 0)
        return false;
    const char before = text[end - 4];
    return before != '\n' && before != '\r';
}

bool EndsWithHoldText(std::string_view hold_text, const std::filesystem::path& path)
{
    const std::string_view text = path.native();
    return text.size() >= hold_text.size() && CompareNoCase(text.substr(text.size() - hold_text.size()), hold_text) == 0;
}

bool IsHoldOrBackupFile(std::string_view hold_text, const std::filesystem::path& path)
{
    return IsBackupFile(path) || (!hold_text.empty() && EndsWithHoldText(hold_text, path));
}

std::string ReplaceNameTexts(std::string name, std::string_view find_list, std::string_view replace_list)
{
    const std::vector<std::string_view> finds = SplitAtCommas(find_list);
    const std::vector<std::string_view> replacements = SplitAtCommas(replace_list);
    // Later items see the result of earlier ones: with "A,B" and "B,C", "A1" becomes "B1" and then
    // "C1".
    for (std::size_t i = 0; i < finds.size(); ++i) {
        if (finds[i].empty())
            continue;
        ReplaceAll(name, finds[i], i < replacements.size() ? replacements[i] : std::string_view{});
    }
    return name;
}

std::string MapReceivedName(const RemoteRequestSettings& settings, std::string name)
{
    // Removed first, so "_N_MPF" becomes "MPF" and not "_N.MPF"; "_N_O100_MPF" becomes "O100.MPF".
    ReplaceAll(name, "_N_", "");
    ReplaceAll(name, "_MPF", ".MPF");
    ReplaceAll(name, "_SPF", ".SPF");
    ReplaceAll(name, "_TCM", ".TCM");
    return ReplaceNameTexts(std::move(name), settings.text_7, settings.text_8);
}

std::vector<std::filesystem::path> FindMatchingFiles(const std::filesystem::path& pattern, std::string_view hold_text,
                                                     bool* listed)
{
    namespace fs = std::filesystem;
    if (listed)
        *listed = false;
    const fs::path folder = pattern.parent_path();
    const std::string wildcard = pattern.filename().native();
    std::vector<std::string> names;
    std::error_code ec;
    fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, ec);
    if (ec)
        return {};
    // A failed increment makes the iterator equal to the end, so the error is tested after the
    // loop and a partial listing is discarded.
    for (const fs::directory_iterator end; it != end; it.increment(ec)) {
        const std::string name = it->path().filename().native();
        if (MatchesWildcard(wildcard, name))
            names.push_back(name);
    }
    if (ec)
        return {};
    if (listed)
        *listed = true;
    // Names that differ only in case are ordered by their bytes, or their order would depend on
    // the listing.
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        const int folded = CompareNoCase(a, b);
        return folded != 0 ? folded < 0 : a < b;
    });
    std::vector<fs::path> matches;
    for (const std::string& name : names) {
        fs::path found = folder / name;
        if (IsHoldOrBackupFile(hold_text, found) || !IsPathInsideFolder(folder, found))
            continue;
        matches.push_back(std::move(found));
    }
    return matches;
}

}  // namespace ovra
