#include "editor/tools/block_numbers.h"

#include "nc/nc_token_w.h"
#include "nc/text_edit_document.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <limits>
#include <optional>
#include <span>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace ovra {

namespace {

// Offsets inside one line fit 32 bits: the line store refuses lines of
// 4 GiB, and a line is read from a file or typed.
constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();

// One N word, or a P or Q word of a G70-G73 block: the words the rebuild
// changes. Everything between them is copied as it stands.
struct BlockMark {
    std::uint32_t offset = 0;
    std::uint32_t length = 0;
    std::uint32_t next = kNone;   // where the token after it starts; kNone at the end of the line
    char16_t letter = u'N';
    bool hasValue = false;
    std::int64_t value = 0;       // 0 without a value
};

struct LineScan {
    std::uint32_t firstToken = kNone;   // kNone: the line has no token (empty or blanks only)
    std::uint32_t firstMark = 0;        // its marks run up to the next line's firstMark
    bool qualifies = false;             // its first token asks for a new number (renumbering's settings)
    bool numbered = false;              // gets a new number (second pass)
};

struct ProgramScan {
    std::vector<LineScan> lines;   // one per line, then one that only ends the marks
    std::vector<BlockMark> marks;
    std::unordered_set<std::int64_t> referenced;   // values of the cycles' P and Q words
    bool hasCycles = false;                        // some G70-G73 block has a P or Q word
    bool spaceAfterNumber = false;
    std::size_t textSize = 0;                      // units of all lines, line feeds included
};

bool IsReferenced(const ProgramScan& scan, const BlockMark& mark)
{
    return mark.hasValue && !scan.referenced.empty() && scan.referenced.contains(mark.value);
}

// Whether the line's first token (after a block-skip "/", which is an
// ordinary token here) asks for a new number.
bool QualifiesForNumber(const std::vector<NcTokenW>& tokens, bool hasToolWord, const RenumberSettings& settings)
{
    const std::size_t s = !tokens.empty() && tokens.front().text.front() == u'/' ? 1 : 0;
    if (s >= tokens.size())
        return false;
    const NcTokenW& t = tokens[s];
    const char16_t c = t.text.front();
    if (settings.m_MinimizeNumbers && !hasToolWord)
        return false;
    if (c == u'#' || c == u'%')
        return false;
    if (c == u':' && !settings.m_RenumberColon)
        return false;
    if (t.kind == nc_kind::kProgramName && !settings.m_RenumberO)
        return false;
    if (t.kind == nc_kind::kComment && !settings.m_RenumberComment)
        return false;
    return settings.m_SkipCharacter.empty() || c != settings.m_SkipCharacter.front();
}

// Reads one line's tokens for the first pass: appends the line's marks and
// updates the program's references, its cycle flag and, when renumbering,
// whether it writes a space after a word. The line's marks start at
// firstMark.
LineScan ScanLine(const std::vector<NcTokenW>& tokens, ProgramScan& scan, const RenumberSettings* settings)
{
    LineScan entry;
    entry.firstMark = static_cast<std::uint32_t>(scan.marks.size());
    if (tokens.empty())
        return entry;
    entry.firstToken = static_cast<std::uint32_t>(tokens.front().offset);
    bool cycle = false;
    bool hasToolWord = false;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const NcTokenW& token = tokens[i];
        switch (token.kind) {
        case 'G': cycle = IsG70To73(ParseTokenSignedInt(token)); continue;   // a later G replaces it
        case 'T': hasToolWord = true; continue;
        case 'N': break;
        case 'P':
        case 'Q':
            if (!cycle)
                continue;
            scan.hasCycles = true;
            break;
        default: continue;
        }
        BlockMark& mark = scan.marks.emplace_back();
        mark.offset = static_cast<std::uint32_t>(token.offset);
        mark.length = static_cast<std::uint32_t>(token.text.size());
        mark.next = i + 1 < tokens.size() ? static_cast<std::uint32_t>(tokens[i + 1].offset) : kNone;
        mark.letter = token.text.front();
        if (const std::optional<std::int64_t> value = ParseTokenSignedInt(token)) {
            mark.hasValue = true;
            mark.value = *value;
            if (mark.letter != u'N')
                scan.referenced.insert(*value);
        }
    }
    if (settings != nullptr) {
        entry.qualifies = QualifiesForNumber(tokens, hasToolWord, *settings);
        if (!scan.spaceAfterNumber && tokens.size() >= 2 && tokens[0].kind >= 'A' && tokens[0].kind <= 'Z')
            scan.spaceAfterNumber = tokens[1].offset != tokens[0].offset + tokens[0].text.size();
    }
    return entry;
}

// The units of all lines with a line feed each: what a rebuilt program
// reserves at least.
std::size_t TextSize(const TextEditDocument& document)
{
    std::size_t size = 0;
    for (const TextLine line : document.Lines())
        size += line.text.size() + 1;
    return size;
}

// First pass over the whole program, every line's marks kept.
ProgramScan ScanProgram(const TextEditDocument& document, const RenumberSettings* settings)
{
    ProgramScan scan;
    scan.lines.reserve(document.LineCount() + 1);
    scan.marks.reserve(document.LineCount());
    std::vector<NcTokenW> tokens;
    std::u16string scratch;
    for (const TextLine line : document.Lines()) {
        scan.textSize += line.text.size() + 1;
        line.Tokenize(tokens, false, scratch);
        scan.lines.push_back(ScanLine(tokens, scan, settings));
    }
    scan.lines.emplace_back().firstMark = static_cast<std::uint32_t>(scan.marks.size());
    return scan;
}

// Rebuilds one line from its marks (third pass): blanks before the first
// token go; an N word goes with the blanks up to the next token unless
// `keep` says otherwise (between tokens there is only white space); a
// cycle's P or Q word is written by `reference`; the rest is copied as it
// stands. A line without tokens is copied whole.
template <class Keep, class Reference>
void RebuildLine(std::u16string& out, const LineText& text, std::uint32_t firstToken,
                 std::span<const BlockMark> marks, Keep keep, Reference reference)
{
    if (firstToken == kNone) {
        text.AppendTo(out);
        return;
    }
    std::size_t pos = firstToken;
    for (const BlockMark& mark : marks) {
        if (mark.letter == u'N' && keep(mark))
            continue;   // copied with the text around it
        text.AppendTo(out, pos, mark.offset - pos);
        pos = mark.offset + mark.length;
        if (mark.letter == u'N') {
            if (mark.next != kNone)
                pos = mark.next;
            continue;
        }
        reference(mark);
    }
    text.AppendTo(out, pos);
}

bool KeepNone(const BlockMark&)
{
    return false;
}

// Inserts a blank at each of the offsets (ascending) of `out`.
void InsertBlanks(std::u16string& out, const std::vector<std::size_t>& offsets)
{
    if (offsets.empty())
        return;
    std::u16string spaced;
    spaced.reserve(std::max(out.capacity(), out.size() + offsets.size()));
    std::size_t from = 0;
    for (const std::size_t offset : offsets) {
        spaced.append(out, from, offset - from);
        spaced.push_back(u' ');
        from = offset;
    }
    spaced.append(out, from);
    out.swap(spaced);
}

// Appends the value in decimal, at least `digits` digits (zeros in front).
void AppendNumber(std::u16string& out, std::int64_t value, int digits = 1)
{
    char buffer[24];
    // 24 characters hold every 64-bit value: no error to check.
    const char* const end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    const char* first = buffer;
    if (*first == '-') {
        out.push_back(u'-');
        ++first;
    }
    const auto length = static_cast<int>(end - first);
    if (length < digits)
        out.append(static_cast<std::size_t>(digits - length), u'0');
    out.append(first, end);
}

struct NumberMapping {
    std::int64_t number = 0;   // the new number of its line, or the value itself on a line without one
    std::size_t line = 0;      // the last line holding the value
};

// The renumbering's state between its passes.
class Renumbering {
public:
    Renumbering(const TextEditDocument& document, const RenumberSettings& settings)
        : document_(document),
          settings_(settings),
          digits_(std::clamp(settings.m_Digits, 1, 30)),
          start_(std::max(settings.m_Start, 0)),
          increment_(std::max(settings.m_Increment, 1))
    {
    }

    RenumberResult Run()
    {
        if (std::optional<RenumberResult> quick = RunWithoutCycles())
            return std::move(*quick);
        scan_ = ScanProgram(document_, &settings_);
        AssignNumbers();
        RenumberResult result;
        result.text = Rebuild();
        if (nonexistentLine_) {
            result.warning = RenumberWarning::NonexistentBlock;
            result.warningLine = *nonexistentLine_;
        } else if (multipleLine_) {
            result.warning = RenumberWarning::MultipleBlocks;
            result.warningLine = *multipleLine_;
        } else if (scan_.hasCycles && duplicateCreatedLine_) {
            result.warning = RenumberWarning::DuplicateCreated;
            result.warningLine = *duplicateCreatedLine_;
        }
        return result;
    }

private:
    // A program without G70-G73 references (most of them) numbers exactly
    // the lines that qualify, so the three passes fold into one that keeps
    // nothing of a line once it is written. Until a line shows that the
    // program writes a space after a word, new numbers go without one and
    // their places are noted, to get their blank when it does. Gives up,
    // for the three passes, at the first reference.
    std::optional<RenumberResult> RunWithoutCycles()
    {
        RenumberResult result;
        std::u16string& out = result.text;
        out.reserve(TextSize(document_) + document_.LineCount() * (static_cast<std::size_t>(digits_) + 21));
        ProgramScan scan;   // the current line's marks only
        std::vector<std::size_t> unspaced;
        std::vector<NcTokenW> tokens;
        std::u16string scratch;
        std::int64_t next = start_;
        bool first = true;
        for (const TextLine line : document_.Lines()) {
            line.Tokenize(tokens, false, scratch);
            scan.marks.clear();
            const bool spaced = scan.spaceAfterNumber;
            const LineScan entry = ScanLine(tokens, scan, &settings_);
            if (scan.hasCycles)
                return std::nullopt;
            if (scan.spaceAfterNumber && !spaced) {
                InsertBlanks(out, unspaced);
                unspaced = {};
            }
            if (!std::exchange(first, false))
                out.push_back(u'\n');
            if (entry.qualifies) {
                AppendBlockNumber(out, next);
                if (scan.spaceAfterNumber)
                    out.push_back(u' ');
                else
                    unspaced.push_back(out.size());
                next += increment_;
            }
            RebuildLine(out, line.text, entry.firstToken, scan.marks, KeepNone, [](const BlockMark&) {});
        }
        return result;
    }

    // Second pass: which lines get a number and, in a program with cycles,
    // where each block number now points. Numbers count in 64 bits: with
    // start and increment below 2^31 and fewer than 2^32 lines they stay
    // below 2^63.
    void AssignNumbers()
    {
        for (std::size_t j = 0; j + 1 < scan_.lines.size(); ++j) {
            const std::span<const BlockMark> marks = MarksOf(j);
            scan_.lines[j].numbered =
                scan_.lines[j].qualifies || std::any_of(marks.begin(), marks.end(), [this](const BlockMark& mark) {
                    return mark.letter == u'N' && IsReferenced(scan_, mark);
                });
        }
        // Only the cycles' P and Q words and the duplicate warning (shown
        // only for programs with cycles) read the map.
        if (scan_.hasCycles)
            MapBlockNumbers();
    }

    // The map answers two questions: where a cycle's P or Q value now points
    // (a value in `referenced`, or 0 for a word without one), and whether a
    // new number equals a block number that a line without a new number
    // keeps. A value that is neither is held by numbered lines only, and the
    // last of them maps it to the new number of that very line: it can never
    // raise the warning. So only the values that can answer are mapped (each
    // with all of its N words, which the answers depend on), and a program
    // numbered on every line maps just its references.
    void MapBlockNumbers()
    {
        std::unordered_set<std::int64_t> wanted = scan_.referenced;
        wanted.insert(0);
        for (std::size_t j = 0; j + 1 < scan_.lines.size(); ++j) {
            if (scan_.lines[j].numbered)
                continue;
            for (const BlockMark& mark : MarksOf(j))
                if (mark.letter == u'N' && mark.hasValue)
                    wanted.insert(mark.value);
        }
        std::int64_t next = start_;
        for (std::size_t j = 0; j + 1 < scan_.lines.size(); ++j) {
            const bool numbered = scan_.lines[j].numbered;
            for (const BlockMark& mark : MarksOf(j)) {
                if (mark.letter != u'N' || !mark.hasValue || !wanted.contains(mark.value))
                    continue;
                const auto [entry, inserted] = numberMap_.try_emplace(mark.value);
                if (!inserted)
                    duplicates_.insert(mark.value);
                entry->second = NumberMapping{numbered ? next : mark.value, j};
            }
            if (numbered)
                next += increment_;
        }
        // A new number F duplicates a block when the map sends F to F itself
        // from another line. The line that last holds F is then one without
        // a new number (a numbered one would be the line that got F); those
        // values are kept apart, so the common case asks nothing per line.
        for (const auto& [value, mapping] : numberMap_)
            if (!scan_.lines[mapping.line].numbered)
                keptNumbers_.insert(value);
    }

    // Third pass.
    std::u16string Rebuild()
    {
        std::u16string out;
        std::size_t numbered = 0;
        for (std::size_t j = 0; j + 1 < scan_.lines.size(); ++j)
            numbered += scan_.lines[j].numbered ? 1 : 0;
        out.reserve(scan_.textSize + numbered * (static_cast<std::size_t>(digits_) + 12));
        std::int64_t next = start_;
        std::size_t j = 0;
        for (const TextLine line : document_.Lines()) {
            if (j > 0)
                out.push_back(u'\n');
            const LineScan& scan = scan_.lines[j];
            if (scan.numbered) {
                WriteNewNumber(out, next, j);
                next += increment_;
            }
            RebuildLine(out, line.text, scan.firstToken, MarksOf(j), KeepNone,
                        [&](const BlockMark& mark) { WriteReference(out, line.text, mark, j); });
            ++j;
        }
        return out;
    }

    void AppendBlockNumber(std::u16string& out, std::int64_t number) const
    {
        out.push_back(u'N');
        AppendNumber(out, number, digits_);
    }

    void WriteNewNumber(std::u16string& out, std::int64_t number, std::size_t j)
    {
        if (!keptNumbers_.empty() && keptNumbers_.contains(number))
            duplicateCreatedLine_ = j;
        AppendBlockNumber(out, number);
        if (scan_.spaceAfterNumber)
            out.push_back(u' ');
    }

    // A cycle's P or Q word names the block's new number, or stays as it
    // was when the block is missing or not the only one of its number.
    void WriteReference(std::u16string& out, const LineText& text, const BlockMark& mark, std::size_t j)
    {
        const std::int64_t value = mark.hasValue ? mark.value : 0;
        const auto found = numberMap_.find(value);
        if (found == numberMap_.end()) {
            nonexistentLine_ = j;
            text.AppendTo(out, mark.offset, mark.length);
        } else if (duplicates_.contains(value)) {
            multipleLine_ = j;
            text.AppendTo(out, mark.offset, mark.length);
        } else {
            out.push_back(mark.letter);
            AppendNumber(out, found->second.number);
        }
    }

    std::span<const BlockMark> MarksOf(std::size_t j) const
    {
        return std::span<const BlockMark>(scan_.marks)
            .subspan(scan_.lines[j].firstMark, scan_.lines[j + 1].firstMark - scan_.lines[j].firstMark);
    }

    const TextEditDocument& document_;
    const RenumberSettings& settings_;
    ProgramScan scan_;
    int digits_;
    std::int64_t start_;
    std::int64_t increment_;
    std::unordered_map<std::int64_t, NumberMapping> numberMap_;
    std::unordered_set<std::int64_t> duplicates_;
    std::unordered_set<std::int64_t> keptNumbers_;   // values whose last N word is on a line without a new number
    // The lines of the three warnings; a later line replaces an earlier one.
    std::optional<std::size_t> nonexistentLine_;
    std::optional<std::size_t> multipleLine_;
    std::optional<std::size_t> duplicateCreatedLine_;
};

}  // namespace

RenumberResult RenumberProgram(const TextEditDocument& document, const RenumberSettings& settings)
{
    return Renumbering(document, settings).Run();
}

std::u16string RemoveBlockNumbers(const TextEditDocument& document)
{
    // Without references every N word goes, in one pass that keeps nothing
    // of a line once it is written; the first reference starts over with
    // the program's references known.
    std::u16string out;
    out.reserve(TextSize(document));
    {
        ProgramScan scan;   // the current line's marks only
        std::vector<NcTokenW> tokens;
        std::u16string scratch;
        bool first = true;
        for (const TextLine line : document.Lines()) {
            line.Tokenize(tokens, false, scratch);
            scan.marks.clear();
            const LineScan entry = ScanLine(tokens, scan, nullptr);
            if (!scan.referenced.empty())
                break;
            if (!std::exchange(first, false))
                out.push_back(u'\n');
            RebuildLine(out, line.text, entry.firstToken, scan.marks, KeepNone, [&](const BlockMark& mark) {
                line.text.AppendTo(out, mark.offset, mark.length);
            });
        }
        if (scan.referenced.empty())
            return out;
    }

    const ProgramScan scan = ScanProgram(document, nullptr);
    out.clear();
    std::size_t j = 0;
    for (const TextLine line : document.Lines()) {
        if (j > 0)
            out.push_back(u'\n');
        const std::span<const BlockMark> marks(scan.marks.data() + scan.lines[j].firstMark,
                                               scan.lines[j + 1].firstMark - scan.lines[j].firstMark);
        // The cycles' P and Q words stay as they are, and so does an N word
        // they name.
        RebuildLine(
            out, line.text, scan.lines[j].firstToken, marks,
            [&scan](const BlockMark& mark) { return IsReferenced(scan, mark); },
            [&](const BlockMark& mark) { line.text.AppendTo(out, mark.offset, mark.length); });
        ++j;
    }
    return out;
}

std::string RenumberWarningText(RenumberWarning warning, std::size_t line)
{
    switch (warning) {
    case RenumberWarning::None: return {};
    case RenumberWarning::NonexistentBlock:
        return fmt::format("Canned cycle on line {} referenced a nonexistent block. Please revise all canned "
                           "cycles manually.",
                           line + 1);
    case RenumberWarning::MultipleBlocks:
        return fmt::format("Canned cycle on line {} referenced a block number that was found multiple times. "
                           "Please revise all canned cycles manually.",
                           line + 1);
    case RenumberWarning::DuplicateCreated:
        return fmt::format("Renumbering on line {} created a duplicate of an existing block number. Canned cycles "
                           "may now be inaccurate. Please revise all canned cycles manually.",
                           line + 1);
    }
    return {};
}

}  // namespace ovra
