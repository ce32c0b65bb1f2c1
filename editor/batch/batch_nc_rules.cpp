/*
 * Rewrites NC programs line by line, or searches them, for the batch operations. RewriteProgram
 * picks one rule; the rule pulls lines from the stream and passes those it keeps or builds to the
 * sink, which supplies the line ends. Rules that change only the start finish with CopyRest, which
 * goes on from wherever the stream stands. Each search stops reading at its first hit, so a second
 * search over the same program needs the stream set back to the start.
 */
#include "editor/batch/batch_nc_rules.h"

#include "foundation/read_line.h"
#include "nc/nc_tokenizer.h"

#include <algorithm>
#include <vector>

namespace ovra {
namespace {

constexpr char kEscape = 27;

// A line dropped while the start of the file is read.
bool IsBlankStartLine(std::string_view line)
{
    // An escape character in front drops the whole line, whatever follows it. The empty test must
    // come first, because front() needs at least one character.
    if (line.empty() || line.front() == kEscape)
        return true;
    // NUL bytes count as blank too; a single byte outside this set keeps the line.
    return std::all_of(line.begin(), line.end(), [](char c) {
        return c == '\0' || c == ' ' || c == '\r' || c == '\n' || c == '\t';
    });
}

void CopyRest(std::istream& in, std::string& line, BatchLineSink& out)
{
    while (ReadLineAnyEnding(in, line)) out.WriteLine(line);
}

void WriteEob(std::istream& in, BatchLineSink& out)
{
    std::string line;
    CopyRest(in, line, out);
}

void WriteWithoutBlankStart(std::istream& in, BatchLineSink& out)
{
    std::string line;
    while (ReadLineAnyEnding(in, line)) {
        // The first line with content is already out of the stream, so it is written here before
        // CopyRest takes the next one. Blank lines further down are kept, and a file of blank
        // lines only comes out empty.
        if (!IsBlankStartLine(line)) {
            out.WriteLine(line);
            break;
        }
    }
    CopyRest(in, line, out);
}

// Every comment after a program number on its line becomes "(name)".
void WriteWithNameComments(std::istream& in, const std::string& name, BatchLineSink& out)
{
    const std::string comment = "(" + name + ")";
    std::string line;
    std::string rebuilt;
    std::vector<NcToken> tokens;
    while (ReadLineAnyEnding(in, line)) {
        TokenizeNcBlock<char>(tokens, line);
        // Lines without a program number pass unchanged, and so do comments that stand before the
        // number.
        const auto number = std::find_if(tokens.begin(), tokens.end(),
                                         [](const NcToken& t) { return t.kind == nc_kind::kProgramName; });
        if (number == tokens.end()) {
            out.WriteLine(line);
            continue;
        }
        // The part before the number is taken byte for byte from the line, the rest is joined from
        // the tokens. With the name "A.NC", "O12(OLD)(B)" becomes "O12(A.NC)(A.NC)".
        rebuilt.assign(line, 0, static_cast<std::size_t>(number->offset));
        for (auto token = number; token != tokens.end(); ++token)
            rebuilt.append(token->kind == nc_kind::kComment ? std::string_view(comment) : token->text);
        out.WriteLine(rebuilt);
    }
}

void WriteOkuma(std::istream& in, const std::string& stem, BatchLineSink& out)
{
    // Written before anything is read, so an empty program gets the header as well.
    out.WriteLine("$" + stem + ".MIN%");
    std::string line;
    while (ReadLineAnyEnding(in, line)) {
        // One "$" or "%" drops the whole line, even inside a comment. This also removes the header
        // of an earlier run, so a repeated run does not stack headers.
        if (line.find_first_of("$%") == std::string::npos)
            out.WriteLine(line);
    }
}

bool StartsProgramNumberLine(std::string_view line) { return !line.empty() && line.front() == ':'; }

void WritePc2100(std::istream& in, const std::string& name, BatchLineSink& out)
{
    std::string line;
    if (!ReadLineAnyEnding(in, line))
        return;  // an empty file stays empty
    if (StartsProgramNumberLine(line)) {
        // The empty line becomes the new first line. A second run then finds no ":" at the start
        // and adds no second header.
        out.WriteLine("");
        out.WriteLine("(PGM, NAME=\"" + name + "\")");
    }
    out.WriteLine(line);
    CopyRest(in, line, out);
}

void WriteCincinnati850(std::istream& in, const std::string& name, BatchLineSink& out)
{
    std::string line;
    if (!ReadLineAnyEnding(in, line))
        return;
    out.WriteLine(line);
    const bool header_wanted = StartsProgramNumberLine(line);
    // The header belongs between the first and second line, so a program of one line gets none.
    if (!ReadLineAnyEnding(in, line))
        return;
    // "FILE = " is seven characters long, so a shorter line cannot hold it. A second line that
    // does hold it is taken as an existing header and kept, even when it names another file.
    if (header_wanted && (line.size() < 7 || line.find("FILE = ") == std::string::npos))
        out.WriteLine("(MSG, FILE = " + name + ")");
    out.WriteLine(line);
    CopyRest(in, line, out);
}

// The inner text of the first token of `kind` in the program.
std::optional<std::string> FindFirstToken(std::istream& in, std::uint32_t kind)
{
    std::string line;
    std::vector<NcToken> tokens;
    while (ReadLineAnyEnding(in, line)) {
        TokenizeNcBlock<char>(tokens, line);
        for (const NcToken& token : tokens) {
            // A token with empty inner text also ends the search and gives an empty string, which
            // callers must tell apart from nullopt.
            if (token.kind == kind)
                return std::string(token.inner);
        }
    }
    return std::nullopt;
}

}  // namespace

void RewriteProgram(BatchNcOperation operation, std::istream& in, const BatchFileNames& names, BatchLineSink& out)
{
    switch (operation) {
    case BatchNcOperation::EobCleanup: WriteEob(in, out); return;
    case BatchNcOperation::BlankLineCleanup: WriteWithoutBlankStart(in, out); return;
    case BatchNcOperation::InsertFilenameComment: WriteWithNameComments(in, names.name, out); return;
    case BatchNcOperation::OkumaHeader: WriteOkuma(in, names.okuma_stem, out); return;
    case BatchNcOperation::Pc2100Header: WritePc2100(in, names.name, out); return;
    case BatchNcOperation::Cincinnati850Header: WriteCincinnati850(in, names.name, out); return;
    // These operations leave both the stream and the sink untouched.
    case BatchNcOperation::RenameToFirstComment:
    case BatchNcOperation::PercentSearch:
    case BatchNcOperation::RenameToProgramNumber: return;
    }
}

std::optional<std::string> FindFirstComment(std::istream& in) { return FindFirstToken(in, nc_kind::kComment); }

std::optional<std::string> FindFirstProgramNumber(std::istream& in)
{
    return FindFirstToken(in, nc_kind::kProgramName);
}

bool ContainsPercent(std::istream& in)
{
    std::string line;
    while (ReadLineAnyEnding(in, line)) {
        if (line.find('%') != std::string::npos)
            return true;
    }
    return false;
}

}  // namespace ovra
