/*
 * Writes chosen bytes into a TempDir, opens or inserts them through TextEditDocument and checks
 * the lines, the modified flag, the undo history and the file status; for saving it reads the
 * bytes back from disk. Text passes through TextModeReader block by block, so many inputs are
 * sized to put a line end, a SUB or a multi-byte character right on a block border. Failing calls
 * are checked for what they must leave alone: the text, the modified flag and the undo position.
 */
#include "nc/text_edit_document.h"
#include "nc/text_mode_reader.h"

#include "tests/nc/document_test_support.h"
#include "tests/support/temp_dir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace ovra {
namespace {

using test::LinesOf;
using test::SetText;
using test::TempDir;
using ::testing::ElementsAre;

// Boundary inputs are built from the reader's own constant, so they follow it if it changes. It
// must stay even, because some cases fill a block exactly with two-byte characters.
constexpr std::size_t kBlock = TextModeReader::kBlockSize;

std::vector<std::u16string> WideLinesOf(const TextEditDocument& document)
{
    std::vector<std::u16string> lines;
    for (const TextLine& line : document.Lines())
        lines.push_back(line.text.ToU16String());
    return lines;
}

TEST(DocumentFile, LineEndsAndSubBytesReadAsTextMode)
{
    // A text has one line more than it has line ends, so an empty file still gives one empty line.
    // In the last case the final SUB is dropped first and the CR before it still ends a line. The
    // split literals keep the B out of the hex escape, which would otherwise take it as another
    // digit.
    const struct { std::string bytes; std::vector<std::string> lines; } cases[] = {
        {"", {""}},
        {"A\nB\n", {"A", "B", ""}},
        {"A\r\nB", {"A", "B"}},
        {"A\rB\r", {"A", "B", ""}},                  // lone CRs
        {"A\n\rB", {"A", "", "B"}},                  // LF CR: an empty line between
        {"A\r\r\nB", {"A", "", "B"}},
        {"\r\n\r\n", {"", "", ""}},
        {"A\x1a", {"A"}},                            // SUB as the last byte ends the text
        {"A\r\n\x1a", {"A", ""}},
        {"\x1a", {""}},
        {"A\x1a" "B\nC", {"A\x1a" "B", "C"}},        // anywhere else it is a character
        {"A\x1a\x1a", {"A\x1a"}},
        {"A\r\x1a", {"A", ""}},
    };
    TempDir dir;
    for (const auto& c : cases) {
        TextEditDocument document;
        ASSERT_TRUE(document.OnOpenDocument(dir.WriteFile("p.nc", c.bytes)));
        EXPECT_EQ(LinesOf(document), c.lines) << testing::PrintToString(c.bytes);
        EXPECT_FALSE(document.IsModified());
        EXPECT_FALSE(document.CanUndo());
    }
}

// The translation must not depend on where reads split the file: every case
// is read again at many block sizes and must give the same bytes.
TEST(DocumentFile, TranslationIsTheSameAtEveryBlockSize)
{
    // Traced: CR LF and the lone CR give one LF each, LF CR and CR CR LF give two each, the SUB
    // before N5 stays and the last one goes. 22 bytes become 18.
    const std::string input = "N1\r\nN2\rN3\n\rN4\r\r\n\x1aN5\r\n\x1a";
    const std::string expected = "N1\nN2\nN3\n\nN4\n\n\x1aN5\n";
    TempDir dir;
    const auto path = dir.WriteFile("p.nc", input);
    // Size 1 splits every pair between two reads; the largest size exceeds the input, so one read
    // takes it whole.
    for (std::size_t size = 1; size <= input.size() + 1; ++size) {
        TextModeReader reader;
        // The reader returns an error value that is false on success, the reverse of the
        // document's results, which are true on success.
        ASSERT_FALSE(reader.Open(path));
        std::string all, block;
        // A block shorter than asked for marks the end. At size 18 the first block holds the whole
        // text and is full, so a second, empty one is needed to end the loop.
        do {
            ASSERT_FALSE(reader.ReadBlock(block, size));
            ASSERT_LE(block.size(), size);
            all += block;
        } while (block.size() == size);
        EXPECT_EQ(all, expected) << "block size " << size;
    }
}

TEST(DocumentFile, PairsAndSubStraddlingReadsAreSeenWhole)
{
    TempDir dir;
    // CR as the last byte of the first 4096-byte block, LF first of the next;
    // the second case straddles the reader's 64 KiB raw reads as well.
    for (std::size_t head : {kBlock - 1, std::size_t{64 * 1024 - 1}}) {
        TextEditDocument document;
        ASSERT_TRUE(document.OnOpenDocument(dir.WriteFile("p.nc", std::string(head, 'x') + "\r\nY\r\n")));
        // The lines are the x's, Y and the empty one after the last CR LF. A pair split at the
        // border and read as two line ends would give a fourth.
        ASSERT_EQ(document.LineCount(), 3u) << head;
        EXPECT_EQ(document.GetLine(0).text.size(), head);
        EXPECT_EQ(document.GetLine(1).text, u"Y");
    }
    TextEditDocument document;
    // The SUB is the last byte of the first 64 KiB, so only looking beyond that read tells whether
    // it ends the file and must be dropped.
    ASSERT_TRUE(document.OnOpenDocument(dir.WriteFile("p.nc", std::string(64 * 1024 - 1, 'x') + "\x1a")));
    EXPECT_EQ(document.GetLine(0).text.size(), 64u * 1024 - 1);
}

TEST(DocumentFile, EncodingsAreDecodedPieceByPiece)
{
    const std::u16string e_acute = u"\u00e9";
    // Bytes that are not valid UTF-8 are taken as Windows-1252, so the first two cases give the
    // same text. In "sequence across blocks" C3 is the last byte of one block and A9 the first of
    // the next. In "mixed pieces" the two-byte character and kBlock - 2 letters fill the first
    // block exactly, which leaves E9 alone in the second.
    const struct { const char* name; std::string bytes; std::vector<std::u16string> lines; } cases[] = {
        {"UTF-8", "caf\xc3\xa9\n\xe2\x82\xac", {u"caf\u00e9", u"\u20ac"}},
        {"Windows-1252", "caf\xe9\n\x80", {u"caf\u00e9", u"\u20ac"}},
        {"byte-order mark kept", "\xef\xbb\xbfG00", {u"\ufeffG00"}},
        {"sequence across blocks", std::string(kBlock - 1, 'a') + "\xc3\xa9" + "b",
         {std::u16string(kBlock - 1, u'a') + e_acute + u"b"}},
        // A whole block of high bytes waits for the next block to be decoded.
        {"block of high bytes only", std::string(kBlock, 'a') + [] {
             // Steps by 2 because each character takes two bytes: kBlock / 2 of them fill the
             // second block, and the one appended makes kBlock / 2 + 1.
             std::string s; for (std::size_t i = 0; i < kBlock; i += 2) s += "\xc3\xa9"; return s; }() + "\xc3\xa9",
         {std::u16string(kBlock, u'a') + std::u16string(kBlock / 2 + 1, u'\u00e9')}},
        {"high bytes at the very end", std::string(kBlock, 'a') + "\xc3\xa9",
         {std::u16string(kBlock, u'a') + e_acute}},
        // A UTF-8 block and a later Windows-1252 block decode each their own way.
        {"mixed pieces", "\xc3\xa9" + std::string(kBlock - 2, 'a') + "\xe9",
         {e_acute + std::u16string(kBlock - 2, u'a') + e_acute}},
    };
    TempDir dir;
    for (const auto& c : cases) {
        TextEditDocument document;
        ASSERT_TRUE(document.OnOpenDocument(dir.WriteFile("p.nc", c.bytes))) << c.name;
        EXPECT_EQ(WideLinesOf(document), c.lines) << c.name;
    }
}

TEST(DocumentFile, SavingWritesUtf8WithCrLfBetweenLines)
{
    // CR LF goes between lines only, so a file without a final line end gets none, while "A\nB\n"
    // has an empty third line and keeps its last one. The byte-order mark survives because it is
    // an ordinary character of the first line.
    const struct { std::string opened; std::string saved; } cases[] = {
        {"", ""},
        {"A\nB\n", "A\r\nB\r\n"},
        {"A\rB", "A\r\nB"},
        {"\xef\xbb\xbf" "caf\xc3\xa9", "\xef\xbb\xbf" "caf\xc3\xa9"},
        {"caf\xe9", "caf\xc3\xa9"},
        {"X\n\n", "X\r\n\r\n"},
    };
    TempDir dir;
    for (const auto& c : cases) {
        TextEditDocument document;
        const auto path = dir.WriteFile("p.nc", c.opened);
        ASSERT_TRUE(document.OnOpenDocument(path));
        // Inserting nothing still counts as an edit. It sets the modified flag, so that the check
        // after saving can show it was cleared.
        document.InsertText(u"", false);
        ASSERT_TRUE(document.IsModified());
        ASSERT_TRUE(document.OnSaveDocument(path));
        EXPECT_EQ(TempDir::ReadFile(path), c.saved) << testing::PrintToString(c.opened);
        EXPECT_FALSE(document.IsModified());
        // The size must be that of the file just written: "caf\xe9" is opened with 4 bytes and
        // saved with 5.
        EXPECT_EQ(document.FileStatus().size, c.saved.size());
    }
}

TEST(DocumentFile, LongSingleLineRoundTrips)
{
    TempDir dir;
    // The running number makes each piece different, so a block lost, repeated or swapped would
    // show. The text is ASCII, so its length in characters equals its length in bytes.
    std::string line;
    for (int i = 0; line.size() < 2'000'000; ++i)
        line += "X" + std::to_string(i) + " ";
    const auto path = dir.WriteFile("long.nc", line + "\r\nM30");
    TextEditDocument document;
    ASSERT_TRUE(document.OnOpenDocument(path));
    ASSERT_EQ(document.LineCount(), 2u);
    EXPECT_EQ(document.GetLine(0).text.size(), line.size());
    ASSERT_TRUE(document.OnSaveDocument(path));
    EXPECT_EQ(TempDir::ReadFile(path), line + "\r\nM30");
}

TEST(DocumentFile, UnopenableFileLeavesTheDocumentAsItWas)
{
    TempDir dir;
    TextEditDocument document;
    SetText(document, "kept");
    const DocumentFileResult result = document.OnOpenDocument(dir.Path() / "vanished.nc");
    EXPECT_FALSE(result);
    EXPECT_THAT(result.message, ::testing::HasSubstr("vanished.nc"));
    EXPECT_THAT(LinesOf(document), ElementsAre("kept"));
    EXPECT_FALSE(document.FileStatus().valid);

    TextEditDocument never_opened;
    EXPECT_FALSE(never_opened.OnOpenDocument(dir.Path()));   // a folder is no program
    // No lines at all, unlike an opened empty file, which has one empty line.
    EXPECT_EQ(never_opened.LineCount(), 0u);
}

TEST(DocumentFile, FailedSaveKeepsTheModifiedFlagAndTheOldFile)
{
    TempDir dir;
    TextEditDocument document;
    SetText(document, "new");
    // SetText leaves the document unmodified, so this edit is what sets the flag that the failed
    // save must keep.
    document.InsertText(u"!", false);
    EXPECT_FALSE(document.OnSaveDocument(dir.Path() / "no such folder" / "p.nc"));
    EXPECT_TRUE(document.IsModified());
}

TEST(DocumentFile, SavingReplacesTheFileKeepingItsModeAndLinks)
{
    TempDir dir;
    const auto path = dir.WriteFile("p.nc", "old");
    // A mode that a newly created file would rarely get by default, so a save that puts a new file
    // in place has to carry it over.
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    const auto link = dir.Path() / "link.nc";
    std::filesystem::create_symlink(path, link);

    TextEditDocument document;
    SetText(document, "new\ntext");
    // Saved under the link's name: the link must be followed to its target, since a rename onto
    // the link itself would put a regular file there and leave p.nc old.
    ASSERT_TRUE(document.OnSaveDocument(link));
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(TempDir::ReadFile(path), "new\r\ntext");
    struct stat status {};
    ASSERT_EQ(::stat(path.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0640u);
    // Nothing but the two names is left in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 2);
}

TEST(DocumentFile, FileStatusFollowsOpenAndSave)
{
    TempDir dir;
    const auto path = dir.WriteFile("p.nc", "G00\r\n");
    TextEditDocument document;
    ASSERT_TRUE(document.OnOpenDocument(path));
    EXPECT_TRUE(document.FileStatus().valid);
    // Counts the bytes on disk, CR included, not the 4 characters that text mode delivers.
    EXPECT_EQ(document.FileStatus().size, 5u);
    EXPECT_EQ(document.FileStatus().fullName, std::filesystem::absolute(path));
    EXPECT_GT(document.FileStatus().modifiedTicks, 0);

    document.RefreshFileStatus(dir.Path() / "gone.nc");   // failure leaves it
    EXPECT_EQ(document.FileStatus().size, 5u);
}

TEST(DocumentFile, InsertFileIsOneUndoableEdit)
{
    TempDir dir;
    const auto path = dir.WriteFile("part.nc", "G01 X1\r\nG01 Y\xe9\rM30");
    TextEditDocument document;
    SetText(document, "N10\nN20");
    // Selects the "10" of "N10". The file's first line joins the "N" that is left, its last line
    // takes what followed the selection, here nothing, and N20 moves down.
    document.SetAnchor({0, 1});
    document.SetCaret({0, 3});
    ASSERT_TRUE(document.InsertFile(path));
    EXPECT_EQ(WideLinesOf(document),
              (std::vector<std::u16string>{u"NG01 X1", u"G01 Y\u00e9", u"M30", u"N20"}));
    // Removing the selection and inserting three lines share one record, so a single Undo restores
    // both.
    EXPECT_EQ(document.GetUndoHistory().records.size(), 1u);
    document.Undo();
    EXPECT_THAT(LinesOf(document), ElementsAre("N10", "N20"));

    EXPECT_FALSE(document.InsertFile(dir.Path() / "missing.nc"));
    EXPECT_THAT(LinesOf(document), ElementsAre("N10", "N20"));
    // Still 0 after the Undo: the failed insertion has recorded no edit, which would have moved
    // the index on.
    EXPECT_EQ(document.GetUndoHistory().index, 0u);
}

}  // namespace
}  // namespace ovra
