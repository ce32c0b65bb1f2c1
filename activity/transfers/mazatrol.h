#pragma once

#include "activity/transfers/program_element.h"
#include "machines/states/machine_status.h"

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

namespace ovra {

// Mazatrol controls exchange programs as 64-byte blocks, each carried as 128
// hex digits in a program element, grouped into programs by end elements.
// The block layout differs between control models (1 to 14; 0 = detect from
// the file).
using MazatrolModel = std::uint8_t;

struct MazatrolField {
    std::size_t start = 0;  // index of the first hex character
    std::size_t width = 0;  // in hex characters

    friend bool operator==(const MazatrolField&, const MazatrolField&) = default;
};

// Where a model keeps the program name, and directory entry `k`'s work number.
MazatrolField MazatrolNameField(MazatrolModel model);
MazatrolField MazatrolWorkNumberField(MazatrolModel model, std::size_t k);

// Hex digits to bytes: false (keeping the bytes completed so far) at the first
// character that is no hex digit, and when an odd last digit is left over.
bool HexToBytes(std::string_view hex, std::string& bytes);
// Two upper-case hex digits a byte, high nibble first.
std::string BytesToHex(std::string_view bytes);

// Work number of directory entry `k`; none when the field is outside the
// block, the entry does not exist for the model or holds no number.
std::optional<std::uint32_t> GetMazatrolWorkNumber(const ProgramElement& directory_block, MazatrolModel model,
                                                   std::size_t k);

// Writes a work number into entry `k`: the value as `width` hex digits, "01",
// and the "3" marker after the field. False, leaving the block unchanged, when
// any of that would lie outside the block or the value needs more digits
// than the field has.
bool SetMazatrolWorkNumber(ProgramElement& directory_block, MazatrolModel model, std::uint32_t value, std::size_t k);

// The program name a name block carries; none for a block too short to hold
// it, undecodable hex or an empty name. "/" becomes "-".
std::optional<std::string> ReadMazatrolProgramName(const ProgramElement& name_block, MazatrolModel model);

// What is learned about one Mazatrol file while its elements are read.
struct MazatrolProgramInfo {
    explicit MazatrolProgramInfo(MazatrolModel configured = 0) : configured_model(configured), model(configured) {}

    MazatrolModel configured_model = 0;  // from the configuration or the file's record; 0 = detect
    MazatrolModel model = 0;             // the model in force
    std::optional<ProgramElement> name_block;
    std::optional<ProgramElement> directory_block;
    std::uint64_t program_count = 0;     // end elements seen (at least 1 once a data block came)
    std::uint64_t block_count = 0;       // data blocks seen

    void Feed(const ProgramElement& element);
    std::optional<std::uint32_t> WorkNumber(std::size_t k) const;
    std::optional<std::string> ProgramName() const;
};

// The constant blocks that linked downloads are built from.
const ProgramElement& MazatrolCountBlock();
const ProgramElement& MazatrolDirectoryBlock();
const ProgramElement& MazatrolHeaderEndBlock();
const ProgramElement& MazatrolFinalBlock();

// The 3436-byte "GBIFile" header of a format 5 file; nothing for other
// formats. A comment of 1 to 256 characters is written as it is, any other
// is replaced by the local time as "<<from OvraDNC %m/%d/%y %H:%M >>".
void WriteMazatrolHeader(std::ostream& out, TransferFormat format, const MazatrolProgramInfo& info,
                         std::string_view comment);

// The short program by whose name the station answers a Mazatrol control
// (models 7, 8, 9, 10, 13 and 14; nothing for the others), in format 1.
void WriteMazatrolReplyProgram(MazatrolModel model, std::ostream& out, std::string_view name);

// The answer to a status request: "CYCLE ON" / "CYCLE OFF" while the machine
// is in production, else the update's reply text; false (nothing written)
// when that is empty.
bool WriteMazatrolStatusReply(std::ostream& out, const MachineStatus& current, std::string_view reply_text,
                              MazatrolModel model);

}  // namespace ovra
