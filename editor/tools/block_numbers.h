#pragma once

// Renumbering and removing the block numbers (N words) of a whole program.
// Both follow one kind of block-number reference: the P and Q words of the
// lathe cycles G70 to G73, which name the first and last block of the
// cycle's contour. Renumbering rewrites them to the new numbers and reports
// where it could not; removing keeps the N words they name. Qt-free: the
// result is the rebuilt text, which the view puts in place as one recorded
// edit.
//
// Every line is tokenized once (block skip off, so a "/" is an ordinary
// token); what the later passes need of it is kept in a compact scan.

#include <cstddef>
#include <cstdint>
#include <string>

namespace ovra {

class TextEditDocument;

// The settings of the renumbering dialog, under the dialog's own names; the
// dialog is one of these. Values outside the dialog's ranges are held to
// them, so the engine never writes a negative or a repeated number.
struct RenumberSettings {
    int m_Digits = 1;                  // 1-30: the new number's least digits, padded with zeros
    int m_Start = 1;                   // 0-2147483647: the first new number
    int m_Increment = 1;               // 1-2147483647: the step between new numbers
    bool m_RenumberO = false;          // number lines that start with a program name (O, ':', '$', <...>)
    bool m_RenumberColon = false;      // number lines whose first token starts with ':'
    bool m_RenumberComment = false;    // number lines that start with a comment ('(' or ';')
    std::u16string m_SkipCharacter = u"!";   // at most one character: lines starting with it get no number; empty: none
    bool m_MinimizeNumbers = false;    // number only the lines with a T word
};

// What renumbering could not do right, named by the line of the cycle (or of
// the new number) where it happened last. At most one is reported, in this
// order of precedence.
enum class RenumberWarning {
    None,
    NonexistentBlock,   // a P or Q named a number no N word holds: the word is kept as it was
    MultipleBlocks,     // a P or Q named a number that stands in several N words: kept as it was
    DuplicateCreated,   // a new number equals a block number left unchanged elsewhere (programs with cycles only)
};

struct RenumberResult {
    std::u16string text;   // the whole program, lines joined by line feeds
    RenumberWarning warning = RenumberWarning::None;
    std::size_t warningLine = 0;   // 0-based line the warning names
};

// Gives the lines new, evenly spaced block numbers: every N word is dropped
// with the blanks after it, and each line that qualifies starts with "N",
// its number and a space when the program writes a space after its words.
RenumberResult RenumberProgram(const TextEditDocument& document, const RenumberSettings& settings);

// Drops every N word with the blanks after it, except those a G70-G73
// cycle's P or Q names.
std::u16string RemoveBlockNumbers(const TextEditDocument& document);

// The warning's message, with its 1-based line; empty for None.
std::string RenumberWarningText(RenumberWarning warning, std::size_t line);

}  // namespace ovra
