// What reading and saving do with files that are not plain, writable
// programs: FIFOs and devices, failed writes, files and folders the user may
// not write.
#include "nc/text_edit_document.h"
#include "nc/text_mode_reader.h"

#include "tests/nc/document_test_support.h"
#include "tests/support/temp_dir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace ovra {
namespace {

using test::LinesOf;
using test::SetText;
using test::TempDir;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Runs `check` as a user without privileges, so that file modes count even
// when the tests run as root, and returns what it returned. In a child
// process when a change of user is needed.
bool AsUnprivilegedUser(const std::function<bool()>& check)
{
    if (::geteuid() != 0)
        return check();
    const pid_t child = ::fork();
    if (child == 0) {
        const uid_t nobody = 65534;
        if (::setgid(nobody) != 0 || ::setuid(nobody) != 0)
            ::_exit(2);
        ::_exit(check() ? 0 : 1);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child)
        return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(DocumentFileSafety, FifosAndDevicesAreRefusedAtOnce)
{
    TempDir dir;
    const auto fifo = dir.Path() / "pipe.nc";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);   // no writer: a blocking open would wait for ever
    for (const std::filesystem::path& path : {fifo, std::filesystem::path("/dev/null")}) {
        TextEditDocument document;
        SetText(document, "kept");
        const auto started = std::chrono::steady_clock::now();
        const DocumentFileResult opened = document.OnOpenDocument(path);
        EXPECT_FALSE(opened) << path;
        EXPECT_THAT(opened.message, HasSubstr(path.string()));
        EXPECT_THAT(opened.message, HasSubstr("not a regular file"));
        const DocumentFileResult inserted = document.InsertFile(path);
        EXPECT_FALSE(inserted) << path;
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
        EXPECT_THAT(LinesOf(document), ElementsAre("kept"));
        EXPECT_FALSE(document.IsModified());
        EXPECT_FALSE(document.CanUndo());
    }

    TextModeReader reader;
    EXPECT_EQ(reader.Open(fifo), TextModeReader::NotARegularFile());
    EXPECT_FALSE(reader.IsOpen());
    EXPECT_EQ(reader.Open(dir.Path()), std::make_error_code(std::errc::is_a_directory));
}

TEST(DocumentFileSafety, ALinkToARegularFileStillOpensAndReadsBlocking)
{
    TempDir dir;
    const auto path = dir.WriteFile("p.nc", "G00\r\nM30");
    const auto link = dir.Path() / "link.nc";
    std::filesystem::create_symlink(path, link);
    TextEditDocument document;
    ASSERT_TRUE(document.OnOpenDocument(link));
    EXPECT_THAT(LinesOf(document), ElementsAre("G00", "M30"));

    TextModeReader reader;
    ASSERT_FALSE(reader.Open(link));
    EXPECT_EQ(::fcntl(reader.Descriptor(), F_GETFL) & O_NONBLOCK, 0);
}

TEST(DocumentFileSafety, AWriteThatFailsHalfwayKeepsTheOldFileWhole)
{
    TempDir dir;
    const std::string old_text = "OLD PROGRAM\r\nM30";
    const auto path = dir.WriteFile("p.nc", old_text);
    TextEditDocument document;
    ASSERT_TRUE(document.OnOpenDocument(path));
    document.SelectAll();
    document.InsertText(std::u16string(64 * 1024, u'X'), false);

    // A file size limit makes the write fail part way (EFBIG), as a full disk would.
    const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit old_limit {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old_limit), 0);
    rlimit small = old_limit;
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const DocumentFileResult saved = document.OnSaveDocument(path);
    ::setrlimit(RLIMIT_FSIZE, &old_limit);
    std::signal(SIGXFSZ, old_handler);

    EXPECT_FALSE(saved);
    EXPECT_THAT(saved.message, HasSubstr("Cannot write"));
    EXPECT_TRUE(document.IsModified());
    EXPECT_EQ(TempDir::ReadFile(path), old_text);
    // The temporary file is gone again.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
}

TEST(DocumentFileSafety, ReadOnlyFilesAndFoldersOfOtherUsers)
{
    TempDir dir;
    ASSERT_EQ(::chmod(dir.Path().c_str(), 0755), 0);

    // A program the user may not write is refused and stays as it was.
    const auto locked = dir.WriteFile("locked.nc", "LOCKED");
    ASSERT_EQ(::chmod(locked.c_str(), 0444), 0);
    EXPECT_TRUE(AsUnprivilegedUser([&] {
        TextEditDocument document;
        SetText(document, "new");
        document.InsertText(u"!", false);
        const DocumentFileResult saved = document.OnSaveDocument(locked);
        return !saved && saved.message.find("Cannot create") != std::string::npos && document.IsModified();
    }));
    EXPECT_EQ(TempDir::ReadFile(locked), "LOCKED");

    // A writable program in a folder where no temporary file can be made is
    // written in place.
    const auto shared = dir.WriteFile("shared.nc", "OLD");
    ASSERT_EQ(::chmod(shared.c_str(), 0666), 0);
    EXPECT_TRUE(AsUnprivilegedUser([&] {
        TextEditDocument document;
        SetText(document, "NEW\nM30");
        return static_cast<bool>(document.OnSaveDocument(shared)) && !document.IsModified();
    }));
    EXPECT_EQ(TempDir::ReadFile(shared), "NEW\r\nM30");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 2);
}

}  // namespace
}  // namespace ovra
