#pragma once

#include "editor/batch/batch_nc_operation.h"

#include <istream>
#include <optional>
#include <string>
#include <string_view>

namespace ovra {

// The rules of the batch operations, on one program read line by line with
// ReadLineAnyEnding (LF, CR, CR LF and LF CR each end a line). Bytes only:
// no character set is decoded and every test compares single bytes.

// Takes the lines a rewriting rule writes; each is followed by CR LF.
class BatchLineSink {
public:
    virtual void WriteLine(std::string_view line) = 0;

protected:
    ~BatchLineSink() = default;
};

// The file's names as the rules write them (see NameAsNcText).
struct BatchFileNames {
    std::string name;         // the name with its extension
    std::string okuma_stem;   // the stem without spaces
};

// Writes the program anew by the rule of one of the six rewriting operations
// (RewritesFile); any other operation writes nothing.
void RewriteProgram(BatchNcOperation operation, std::istream& in, const BatchFileNames& names, BatchLineSink& out);

// The inner text of the first comment of the program, "(...)" or ";...";
// nothing when it has none.
std::optional<std::string> FindFirstComment(std::istream& in);

// The inner text of the first program number (O, ":" or "$" with a value, or
// a name in angle brackets); nothing when there is none.
std::optional<std::string> FindFirstProgramNumber(std::istream& in);

// Whether some line holds a "%".
bool ContainsPercent(std::istream& in);

}  // namespace ovra
