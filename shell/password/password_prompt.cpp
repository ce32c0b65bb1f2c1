/*
 * Decides what the password dialog does with an entry. Both questions read the stored line anew
 * and take an empty one as no password, while a line that does not parse counts as set. The only
 * state that changes between calls is the damaged line last reported, which keeps repeated
 * attempts from filling the log.
 */
#include "shell/password/password_prompt.h"

#include "foundation/settings_password_hash.h"
#include "machines/log/logger.h"
#include "shell/password/settings_password_file.h"

#include <utility>

namespace ovra {

std::string_view PasswordVerdictMessage(PasswordVerdict verdict)
{
    switch (verdict) {
    case PasswordVerdict::Accepted:
        return {};
    case PasswordVerdict::NoEntry:
        return "No password is entered";
    case PasswordVerdict::Refused:
        return "Bad password entered";
    }
    return {};
}

PasswordPrompt::PasswordPrompt(std::filesystem::path program_folder, std::shared_ptr<ILogger> logger)
    : program_folder_(std::move(program_folder)), logger_(logger ? std::move(logger) : GetLogger())
{
}

bool PasswordPrompt::PasswordIsSet()
{
    const std::string line = ReadSettingsPassword(program_folder_);
    if (line.empty())
        return false;
    std::string error;
    if (!ParseStoredPassword(line, &error))
        ReportDamagedLine(line, error);
    // True for a damaged line as well: false here would let the command run without a question.
    return true;
}

PasswordVerdict PasswordPrompt::Check(std::string_view typed)
{
    const std::string line = ReadSettingsPassword(program_folder_);
    // Tested before the entry, so once the password is gone even an empty entry is accepted
    // instead of giving NoEntry.
    if (line.empty())
        return PasswordVerdict::Accepted;
    if (typed.empty())
        return PasswordVerdict::NoEntry;
    std::string error;
    const auto stored = ParseStoredPassword(line, &error);
    if (!stored) {
        ReportDamagedLine(line, error);
        return PasswordVerdict::Refused;
    }
    return PasswordMatches(*stored, typed) ? PasswordVerdict::Accepted : PasswordVerdict::Refused;
}

void PasswordPrompt::ReportDamagedLine(const std::string& line, const std::string& error)
{
    // Both callers return early on an empty line, so the first damaged line differs from the
    // initially empty member.
    if (line == reported_line_)
        return;
    reported_line_ = line;
    logger_->LogError("Settings password file is not in the stored form (" + error +
                          "); no password is accepted until it is written again",
                      SettingsPasswordFilePath(program_folder_).string());
}

}  // namespace ovra
