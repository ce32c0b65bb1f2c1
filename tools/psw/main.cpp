// ovradnc_psw: sets the settings password of an OvraDNC LT station by writing
// "psw.sys" into its program folder.
//
//   ovradnc_psw [--iterations N] PROGRAM_FOLDER
//
// The password is read from standard input, never from the command line
// (where other users could see it): on a terminal it is asked twice without
// echo; otherwise the first line of the input is the password. To remove the
// password, delete "psw.sys".

#include "foundation/settings_password_hash.h"
#include "foundation/text_conversion.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

namespace {

using namespace ovra;

constexpr std::size_t kMaxPasswordBytes = 4096;

void Usage(std::FILE* out)
{
    std::fprintf(out,
                 "Usage: ovradnc_psw [--iterations N] PROGRAM_FOLDER\n"
                 "\n"
                 "Sets the settings password of the OvraDNC LT station installed in\n"
                 "PROGRAM_FOLDER: writes PROGRAM_FOLDER/%s with a salted PBKDF2-SHA-256 hash.\n"
                 "The password is read from standard input: asked twice without echo on a\n"
                 "terminal, else the first line of the input. Delete the file to remove it.\n"
                 "\n"
                 "  --iterations N   hash rounds, %u to %u (default %u)\n",
                 kSettingsPasswordFileName, kMinimumToolPasswordHashIterations, kMaximumPasswordHashIterations,
                 kDefaultPasswordHashIterations);
}

// The terminal's settings while echo is off, put back on every way out.
struct termios saved_terminal;
volatile sig_atomic_t echo_off = 0;

void RestoreEcho()
{
    if (echo_off) {
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved_terminal);
        echo_off = 0;
    }
}

void RestoreEchoAndDie(int signal_number)
{
    RestoreEcho();
    ::signal(signal_number, SIG_DFL);
    ::raise(signal_number);
}

bool ReadLine(std::string& line)
{
    if (!std::getline(std::cin, line))
        return false;
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return true;
}

bool AskWithoutEcho(const char* prompt, std::string& line)
{
    std::fputs(prompt, stderr);
    std::fflush(stderr);
    struct termios quiet = saved_terminal;
    quiet.c_lflag &= static_cast<tcflag_t>(~ECHO);
    quiet.c_lflag |= ECHONL;
    echo_off = 1;
    if (tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet) != 0) {
        echo_off = 0;
        return false;
    }
    const bool read = ReadLine(line);
    RestoreEcho();
    return read;
}

// The password, or nullopt after a message.
std::optional<std::string> ReadPassword()
{
    std::string password;
    if (!isatty(STDIN_FILENO)) {
        if (!ReadLine(password)) {
            std::fputs("ovradnc_psw: no password on standard input\n", stderr);
            return std::nullopt;
        }
        return password;
    }
    if (tcgetattr(STDIN_FILENO, &saved_terminal) != 0) {
        std::perror("ovradnc_psw: terminal");
        return std::nullopt;
    }
    ::signal(SIGINT, RestoreEchoAndDie);
    ::signal(SIGTERM, RestoreEchoAndDie);
    ::signal(SIGHUP, RestoreEchoAndDie);
    std::string again;
    const bool read = AskWithoutEcho("New settings password: ", password) &&
                      AskWithoutEcho("Repeat the password: ", again);
    const bool same = read && password == again;
    WipeSecret(again);
    if (!read) {
        std::fputs("ovradnc_psw: no password read\n", stderr);
        WipeSecret(password);
        return std::nullopt;
    }
    if (!same) {
        std::fputs("ovradnc_psw: the two entries differ; nothing written\n", stderr);
        WipeSecret(password);
        return std::nullopt;
    }
    return password;
}

// Why the station's password dialog could never accept this text; empty
// when it can.
const char* Unusable(std::string_view password)
{
    if (password.empty())
        return "an empty password would mean no password; delete the file instead";
    if (password.size() > kMaxPasswordBytes)
        return "the password is longer than 4096 bytes";
    for (unsigned char c : password) {
        // Tab, line ends and other control characters cannot be typed into
        // the dialog's one-line edit.
        if (c < 0x20 || c == 0x7F)
            return "the password holds a control character, which cannot be typed in the dialog";
    }
    // The dialog hashes the typed text as UTF-8: other bytes could never match.
    if (ToUtf8(FromUtf8(password)) != password)
        return "the password is not UTF-8 text";
    return nullptr;
}

// Writes the line through a temporary file in the same folder and a rename,
// so the station never reads half a file.
bool WriteStoredLine(const std::filesystem::path& folder, const std::string& line)
{
    const std::filesystem::path target = folder / kSettingsPasswordFileName;
    std::string temporary = (folder / ".psw.sys.XXXXXX").string();
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
        std::fprintf(stderr, "ovradnc_psw: cannot create a file in %s: %s\n", folder.c_str(), std::strerror(errno));
        return false;
    }
    // The station may run as another user: it must be able to read the file.
    // The hash is not a secret that reading it would give away.
    const std::string text = line + "\r\n";
    bool ok = ::fchmod(fd, 0644) == 0;
    std::size_t written = 0;
    while (ok && written < text.size()) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        if (ok)
            written += static_cast<std::size_t>(n);
    }
    ok = ok && ::fsync(fd) == 0;
    const int saved_errno = errno;
    ok = ::close(fd) == 0 && ok;
    if (ok && ::rename(temporary.c_str(), target.c_str()) == 0)
        return true;
    std::fprintf(stderr, "ovradnc_psw: cannot write %s: %s\n", target.c_str(),
                 std::strerror(ok ? errno : saved_errno));
    ::unlink(temporary.c_str());
    return false;
}

}  // namespace

int main(int argc, char** argv)
{
    std::uint32_t iterations = kDefaultPasswordHashIterations;
    std::filesystem::path folder;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--help" || argument == "-h") {
            Usage(stdout);
            return 0;
        }
        if (argument == "--iterations" && i + 1 < argc) {
            const std::string_view value = argv[++i];
            const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), iterations);
            if (error != std::errc() || end != value.data() + value.size() ||
                iterations < kMinimumToolPasswordHashIterations || iterations > kMaximumPasswordHashIterations) {
                std::fprintf(stderr, "ovradnc_psw: --iterations takes a number from %u to %u\n",
                             kMinimumToolPasswordHashIterations, kMaximumPasswordHashIterations);
                return 2;
            }
            continue;
        }
        if (argument.starts_with("-") || !folder.empty()) {
            Usage(stderr);
            return 2;
        }
        folder = argument;
    }
    if (folder.empty()) {
        Usage(stderr);
        return 2;
    }
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error)) {
        std::fprintf(stderr, "ovradnc_psw: %s is not a folder\n", folder.c_str());
        return 1;
    }

    std::optional<std::string> password = ReadPassword();
    if (!password)
        return 1;
    if (const char* why = Unusable(*password)) {
        std::fprintf(stderr, "ovradnc_psw: %s; nothing written\n", why);
        WipeSecret(*password);
        return 1;
    }
    std::string line;
    try {
        line = FormatStoredPassword(HashPasswordWithNewSalt(*password, iterations));
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "ovradnc_psw: %s\n", failure.what());
        WipeSecret(*password);
        return 1;
    }
    WipeSecret(*password);
    if (!WriteStoredLine(folder, line))
        return 1;
    std::printf("Wrote %s\n", (folder / kSettingsPasswordFileName).c_str());
    return 0;
}
