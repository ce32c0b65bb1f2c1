#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace ovra {

class ILogger;

// What OK in the password dialog leads to.
enum class PasswordVerdict {
    Accepted,  // close with OK: the password matched, or none is set any more
    NoEntry,   // "No password is entered"; the dialog stays open
    Refused,   // "Bad password entered"; the dialog stays open
};

// The message box text of a verdict that keeps the dialog open; empty for
// Accepted.
std::string_view PasswordVerdictMessage(PasswordVerdict verdict);

// The logic of the password dialog (CPassword): reads "psw.sys" from the
// program folder at each question, so a file removed while the dialog is
// open lets the command run, and a file replaced meanwhile is checked as it
// now stands.
//
// A first line that is not of the stored form is a password that nothing
// matches: the protected command stays closed. It is reported in the error
// log once per prompt (naming the file, never quoting the line), again only
// when the line changes.
class PasswordPrompt {
public:
    // `logger` null: the station's logger.
    PasswordPrompt(std::filesystem::path program_folder, std::shared_ptr<ILogger> logger = nullptr);

    // True when a password is set, so the dialog must be shown.
    bool PasswordIsSet();

    // The check behind OK. `typed` is the entry in UTF-8; it is neither
    // logged nor kept.
    PasswordVerdict Check(std::string_view typed);

private:
    void ReportDamagedLine(const std::string& line, const std::string& error);

    std::filesystem::path program_folder_;
    std::shared_ptr<ILogger> logger_;
    std::string reported_line_;  // the damaged line last reported (a hash form, no secret)
};

}  // namespace ovra
