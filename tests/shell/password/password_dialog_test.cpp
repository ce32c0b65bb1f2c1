/*
 * Checks the password dialog in front of settings commands together with the command-line tool
 * that writes its file. The fixture installs a check on a temporary program folder, and
 * CheckSettingsPassword goes through it: with no password stored it returns true at once,
 * otherwise one dialog stays open until the right entry or Cancel. The stored line holds scheme,
 * rounds, salt and hash, separated by `$`. The last tests start the real tool as a child process
 * and give the file it wrote to the same password code.
 */
#include "shell/password/password_dialog.h"

#include "foundation/settings_password_hash.h"
#include "machines/log/logger.h"
#include "platform/ui/dialog_controls.h"
#include "platform/ui/settings_password.h"
#include "shell/password/password_prompt.h"
#include "tests/support/temp_dir.h"
#include "tests/support/ui/modal_dialog_runner.h"
#include "tests/support/ui/scripted_services.h"
#include "tests/support/widget_suite.h"

#include <QDialog>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

// POSIX leaves this declaration to the program; posix_spawn below passes the environment on to the
// tool.
extern char** environ;

namespace ovra {
namespace {

using test::ScriptedMessageBoxes;
using test::ScriptedModalDialogs;
using test::TempDir;

constexpr int kEdit = CPassword::kPasswordEdit;
// The capital letter matters: one test types the same word in lower case and expects a refusal.
constexpr const char* kPassword = "Secret";

struct LoggedError {
    std::string message;
    std::string context;
};

// Keeps its own copy of each message, since a string_view may not outlive the call. The fixture
// shares this object with the check, so tests can read the lines afterwards.
struct ErrorLog : ILogger {
    std::vector<LoggedError> lines;
    void LogError(std::string_view message, std::string context) override
    {
        lines.push_back({std::string(message), std::move(context)});
    }
};

// Enters `text` (UTF-8) and presses OK. The test runner types ASCII only:
// other text is set as a paste would set it.
test::DialogStep TypeAndOk(std::string text)
{
    return [text = std::move(text)](QDialog& dialog) {
        // Fails when the dialog has already gone, which would mean that the entry before this one
        // was accepted.
        EXPECT_TRUE(dialog.isVisible()) << "the dialog closed after a refused OK";
        // The size is passed on because one test enters a text with zero bytes, which would
        // otherwise end at the first of them.
        const QString entry = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
        bool ascii = true;
        // One character outside the range from space to `~` sends the whole text through setText.
        for (QChar c : entry)
            ascii = ascii && c.unicode() >= 0x20 && c.unicode() < 0x7F;
        if (ascii)
            test::TypeText(dialog, kEdit, entry);
        else if (auto* edit = FindControl<QLineEdit>(&dialog, kEdit))
            edit->setText(entry);
        test::PressOk(dialog);
    };
}

// A program folder, the station's check installed on it, an error log.
class SettingsPasswordDialog : public test::WidgetSuite {
protected:
    // Few rounds: these tests are about the dialog, not the hash's cost.
    void StorePassword(const char* password)
    {
        // The rounds are read back from the line, so 1000 is enough here although the tool refuses
        // anything below 200000.
        WriteLine(FormatStoredPassword(HashPasswordWithNewSalt(password, 1000)) + "\r\n");
    }
    void WriteLine(const std::string& bytes) { program_.WriteFile(kSettingsPasswordFileName, bytes); }
    std::filesystem::path PasswordFile() const { return program_.Path() / kSettingsPasswordFileName; }

    TempDir program_;
    std::shared_ptr<ErrorLog> log_ = std::make_shared<ErrorLog>();
    // The function uses program_ and log_ through `this`. Declared after them, the check is
    // destroyed first and cannot be left holding members that are gone.
    ScopedSettingsPasswordCheck check_{
        [this](int) { return AskSettingsPassword(program_.Path(), log_, nullptr); }};
    ScriptedMessageBoxes boxes_;
};

TEST_F(SettingsPasswordDialog, WithoutAPasswordTheCommandRunsAtOnce)
{
    ScriptedModalDialogs dialogs;
    EXPECT_TRUE(CheckSettingsPassword());  // no file
    // The line has the outer form of a stored password, so a dialog would appear if this folder
    // were searched too.
    program_.WriteFile("_SETUP/psw.sys", "pbkdf2-sha256$1$00$00\r\n");
    EXPECT_TRUE(CheckSettingsPassword());  // only in the settings folder
    // Only the first line counts: when it is empty no password is set, whatever comes after it.
    WriteLine("\r\nsecond line\r\n");
    EXPECT_TRUE(CheckSettingsPassword());  // an empty first line
    EXPECT_EQ(dialogs.DialogsSeen(), 0);
    EXPECT_TRUE(boxes_.Shown().empty());
    EXPECT_TRUE(log_->lines.empty());
}

TEST_F(SettingsPasswordDialog, EmptyAndWrongEntriesAreRefusedUntilThePasswordIsTyped)
{
    StorePassword(kPassword);
    ScriptedModalDialogs dialogs;
    // All five steps act on one dialog, as the single title shows. The first four bring one
    // message each and leave it open; the fifth closes it without a message.
    dialogs.Expect({
        [](QDialog& dialog) {
            auto* edit = FindControl<QLineEdit>(&dialog, kEdit);
            ASSERT_NE(edit, nullptr);
            EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
            test::PressOk(dialog);
        },
        TypeAndOk("wrong"),
        TypeAndOk("secret"),   // letter case counts
        TypeAndOk("Secret "),  // so does every byte
        TypeAndOk(kPassword),
    });
    EXPECT_TRUE(CheckSettingsPassword());
    EXPECT_EQ(dialogs.Titles(), (std::vector<QString>{QStringLiteral("Password")}));
    EXPECT_EQ(boxes_.Texts(), (std::vector<QString>{QStringLiteral("No password is entered"),
                                                    QStringLiteral("Bad password entered"),
                                                    QStringLiteral("Bad password entered"),
                                                    QStringLiteral("Bad password entered")}));
    for (const auto& box : boxes_.Shown())
        EXPECT_EQ(box.buttons, MessageButtons::Ok);
    EXPECT_TRUE(log_->lines.empty());
}

TEST_F(SettingsPasswordDialog, CancelRefusesTheCommand)
{
    StorePassword(kPassword);
    ScriptedModalDialogs dialogs;
    dialogs.Expect({TypeAndOk("wrong"), test::CancelStep()});
    EXPECT_FALSE(CheckSettingsPassword());
    // The one message belongs to the wrong entry; Cancel adds none.
    EXPECT_EQ(boxes_.Texts().size(), 1u);
}

TEST_F(SettingsPasswordDialog, AFileRemovedWhileTheDialogIsOpenLetsTheCommandRun)
{
    StorePassword(kPassword);
    ScriptedModalDialogs dialogs;
    // The file is read again on OK. With the password still set, the empty entry would have
    // brought a message; with the file gone there is nothing left to compare, and the command may
    // run.
    dialogs.Expect({[this](QDialog& dialog) {
        std::filesystem::remove(PasswordFile());
        test::PressOk(dialog);  // with nothing typed
    }});
    EXPECT_TRUE(CheckSettingsPassword());
    EXPECT_TRUE(boxes_.Shown().empty());
}

TEST_F(SettingsPasswordDialog, ALineWithWindowsEndsAndAByteOrderMarkIsRead)
{
    // The three bytes in front are the UTF-8 byte order mark, which must not become part of the
    // scheme. The blank line at the end must not matter either.
    WriteLine("\xEF\xBB\xBF" + FormatStoredPassword(HashPasswordWithNewSalt(kPassword, 1000)) + "\r\n\r\n");
    ScriptedModalDialogs dialogs;
    dialogs.Expect({TypeAndOk(kPassword)});
    EXPECT_TRUE(CheckSettingsPassword());
}

TEST_F(SettingsPasswordDialog, ADamagedLineIsAPasswordNothingMatchesReportedOnce)
{
    const std::string good = FormatStoredPassword(HashPasswordWithNewSalt(kPassword, 1000));
    // "pbkdf2-sha256$" is 14 characters long, so the search starts behind its `$` and finds the
    // one after the rounds. The result begins with that `$` and fits straight after another
    // number.
    const std::string salt_and_hash = good.substr(good.find('$', 14));
    // Each line is damaged in a single respect. The last gives its length, 12, because a string
    // built from the literal alone would end at the first zero byte.
    const std::string damaged_lines[] = {
        kPassword,                                              // the password in the clear
        "pbkdf2-sha256$0" + salt_and_hash,                     // no rounds
        "pbkdf2-sha256$99999999" + salt_and_hash,              // rounds beyond the limit
        good.substr(0, good.size() - 2),                        // a truncated hash
        good.substr(0, good.size() - 1) + "z",                  // not hex
        std::string("\xFF\xFEp\0b\0k\0d\0f\0", 12),        // saved as UTF-16
    };
    for (const std::string& line : damaged_lines) {
        // The log serves the whole loop, so it is emptied to count the entries of this line only.
        log_->lines.clear();
        WriteLine(line + "\r\n");
        ScriptedModalDialogs dialogs;
        // Neither the real password nor the damaged line itself opens the dialog, so a password
        // stored in the clear does not work as one. Only Cancel ends it.
        dialogs.Expect({TypeAndOk(kPassword), TypeAndOk(line), test::CancelStep()});
        EXPECT_FALSE(CheckSettingsPassword()) << line;
        // One entry although two passwords were tried against the damaged line.
        ASSERT_EQ(log_->lines.size(), 1u) << line;
        EXPECT_EQ(log_->lines[0].context, PasswordFile().string());
        EXPECT_NE(log_->lines[0].message.find("not in the stored form"), std::string::npos);
        // The first line is the password itself, so quoting the line would write it into the log.
        EXPECT_EQ(log_->lines[0].message.find(line), std::string::npos) << "the log quotes the line";
    }
}

// Runs the password tool on `folder` with `input` as its standard input;
// its exit status, or -1 when it could not be run.
int RunPasswordTool(const std::filesystem::path& folder, const std::string& input,
                    std::vector<std::string> options = {})
{
    // A tool that refuses its options exits before it reads: the write then
    // fails instead of ending the test process.
    ::signal(SIGPIPE, SIG_IGN);
    // The tool reads from end 0, the test writes to end 1.
    int pipe_ends[2];
    if (::pipe(pipe_ends) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe_ends[0], STDIN_FILENO);
    // The child must not keep the write end: it would hold its own input open and never see the
    // end of it.
    posix_spawn_file_actions_addclose(&actions, pipe_ends[1]);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> arguments{OVRA_PSW_TOOL};
    arguments.insert(arguments.end(), options.begin(), options.end());
    arguments.push_back(folder.string());
    // The pointers lead into `arguments`, which must not change from here until the spawn. The
    // list has to end with a null pointer.
    std::vector<char*> argv;
    for (auto& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, OVRA_PSW_TOOL, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipe_ends[0]);
    // Nothing is written for an empty input, so the tool meets the end of its input at once. That
    // is the case of no line at all.
    if (spawned == 0 && !input.empty()) {
        [[maybe_unused]] const ssize_t written = ::write(pipe_ends[1], input.data(), input.size());
    }
    ::close(pipe_ends[1]);
    // The write end is closed before this wait. Otherwise a tool reading on to the end of its
    // input and this process would wait for each other.
    int status = 0;
    if (spawned != 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

TEST_F(SettingsPasswordDialog, AFileWrittenByTheToolIsAcceptedAndOneChangedCharacterRefused)
{
    const char* password = "Shop floor 7 \xC3\xA4";  // typed in the dialog as UTF-16, hashed as UTF-8
    // 200000 is the lowest count the tool takes, since 199999 is refused below. The line end is
    // not part of the password: the dialog accepts the text without it.
    ASSERT_EQ(RunPasswordTool(program_.Path(), std::string(password) + "\n", {"--iterations", "200000"}), 0);
    const std::string written = TempDir::ReadFile(PasswordFile());
    ASSERT_TRUE(written.ends_with("\r\n")) << written;
    EXPECT_EQ(written.rfind("pbkdf2-sha256$200000$", 0), 0u) << written;

    ScriptedModalDialogs dialogs;
    dialogs.Expect({TypeAndOk(password)});
    EXPECT_TRUE(CheckSettingsPassword());
    EXPECT_TRUE(boxes_.Shown().empty());

    const std::string line = written.substr(0, written.size() - 2);
    // Searching from 14 skips the `$` after the scheme; one past the next `$` is the first
    // character of the salt.
    const std::size_t salt = line.find('$', 14) + 1;
    // Each change keeps the length, and those to rounds, salt and hash keep a readable form: the 2
    // at index 14 becomes 1, and a hex digit becomes 0 or 1, whichever it was not. The last three
    // must therefore fail on the comparison of the hash.
    const struct {
        std::size_t at;
        char now;
    } changes[] = {
        {0, 'q'},                                            // the scheme
        {14, '1'},                                           // the rounds: 100000
        {salt, line[salt] == '0' ? '1' : '0'},               // the salt
        {line.size() - 1, line.back() == '0' ? '1' : '0'},  // the hash
    };
    for (const auto& change : changes) {
        std::string changed = line;
        changed[change.at] = change.now;
        WriteLine(changed + "\r\n");
        PasswordPrompt prompt(program_.Path(), log_);
        // A changed line still counts as a password. If it counted as none, spoiling one character
        // would let every command run.
        EXPECT_TRUE(prompt.PasswordIsSet());
        EXPECT_EQ(prompt.Check(password), PasswordVerdict::Refused) << changed;
    }
}

TEST(PasswordTool, RefusesWhatTheDialogCouldNeverAccept)
{
    // Every case must end with a non-zero status and leave the folder empty. In "caf\xE9" the last
    // byte opens a longer UTF-8 sequence, and the line end cannot continue it.
    const struct {
        std::string input;
        std::vector<std::string> options;
    } cases[] = {
        {"", {}},                                     // no line at all
        {"\n", {}},                                   // empty: would mean no password
        {"tab\there\n", {}},                          // cannot be typed in a one-line edit
        {"caf\xE9\n", {}},                            // not UTF-8
        {"x\n", {"--iterations", "199999"}},          // too few rounds
        {"x\n", {"--iterations", "10000001"}},        // too many
        {"x\n", {"--iterations", "many"}},
    };
    for (const auto& c : cases) {
        TempDir program;
        EXPECT_NE(RunPasswordTool(program.Path(), c.input, c.options), 0) << c.input;
        EXPECT_FALSE(std::filesystem::exists(program.Path() / kSettingsPasswordFileName)) << c.input;
        // Counts every entry in the folder, so a leftover under some other name is found too.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(program.Path()),
                                std::filesystem::directory_iterator()),
                  0)
            << "a temporary file was left behind";
    }
    TempDir program;
    EXPECT_NE(RunPasswordTool(program.Path() / "missing", "x\n"), 0);
}

}  // namespace
}  // namespace ovra
