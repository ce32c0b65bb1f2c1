/*
 * Feeds the line reader the same bytes in many ways and expects the same lines. ChunkedBuffer
 * controls where the refills fall and UnbufferedBuffer offers no get area, so buffered and
 * byte-by-byte reading are both met. ReadAll and ReadAllCapped loop until the stream turns false,
 * which makes a success on the last line and a failure after it part of what is checked. The later
 * tests look at the stream's state bits and exceptions directly.
 */
#include "foundation/read_line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <vector>

namespace ovra {
namespace {

using namespace std::string_literals;

// Hands out its bytes `chunk` at a time, like a serial line or a pipe, so that
// a CR LF pair can be split across two refills.
class ChunkedBuffer : public std::streambuf {
public:
    ChunkedBuffer(std::string bytes, std::size_t chunk) : bytes_(std::move(bytes)), chunk_(chunk) {}

protected:
    // Points the get area straight into bytes_, which must therefore stay unchanged while reading.
    // next_ counts the bytes handed out already. The chunk must be at least 1, or the get area
    // would be empty while a character is reported. With chunk 2, A CR LF B arrives as A CR and
    // then LF B.
    int_type underflow() override
    {
        if (next_ >= bytes_.size())
            return traits_type::eof();
        const std::size_t count = std::min(chunk_, bytes_.size() - next_);
        char* begin = bytes_.data() + next_;
        setg(begin, begin, begin + count);
        next_ += count;
        return traits_type::to_int_type(*begin);
    }

private:
    std::string bytes_;
    std::size_t chunk_;
    std::size_t next_ = 0;
};

// Keeps no get area: every byte comes through underflow and uflow.
class UnbufferedBuffer : public std::streambuf {
public:
    explicit UnbufferedBuffer(std::string bytes) : bytes_(std::move(bytes)) {}

protected:
    int_type underflow() override
    {
        return next_ < bytes_.size() ? traits_type::to_int_type(bytes_[next_]) : traits_type::eof();
    }
    // Overridden because the inherited uflow takes its byte from a get area. At the end next_
    // stays at the size, so further reads keep giving eof.
    int_type uflow() override
    {
        const int_type ch = underflow();
        next_ += next_ < bytes_.size();
        return ch;
    }

private:
    std::string bytes_;
    std::size_t next_ = 0;
};

std::vector<std::string> ReadAll(std::istream& in)
{
    std::vector<std::string> lines;
    std::string line;
    while (ReadLineAnyEnding(in, line))
        lines.push_back(line);
    return lines;
}

TEST(ReadLineAnyEnding, EveryEndingAtEveryBufferSplit)
{
    // Two different bytes of CR and LF make one ending, two equal ones make two, and pairs are
    // taken from the left: CR LF LF is one pair and a lone LF, hence one empty line. An ending at
    // the very end starts no further line.
    const struct {
        const char* what;
        std::string input;
        std::vector<std::string> lines;
    } cases[] = {
        {"empty input", "", {}},
        {"CR LF then unterminated", "A\r\nB", {"A", "B"}},
        {"LF", "A\nB\n", {"A", "B"}},
        {"CR", "A\rB\r", {"A", "B"}},
        {"LF CR", "A\n\rB\n\r", {"A", "B"}},
        {"two LF give an empty line", "A\n\nB", {"A", "", "B"}},
        {"CR CR", "A\r\rB", {"A", "", "B"}},
        {"CR LF LF", "A\r\n\nB", {"A", "", "B"}},
        {"LF CR LF pairs from the first", "A\n\r\nB", {"A", "", "B"}},
        {"CR LF CR LF", "A\r\n\r\nB", {"A", "", "B"}},
        {"only an ending", "\r\n", {""}},
        {"NUL and high bytes kept", "A\0\xE9\x1A\nB"s, {"A\0\xE9\x1A"s, "B"}},
    };
    for (const auto& c : cases) {
        // From one byte per refill to all at once; the extra 1 gives the empty input a run too.
        for (std::size_t chunk = 1; chunk <= c.input.size() + 1; ++chunk) {
            SCOPED_TRACE(std::string(c.what) + ", chunk " + std::to_string(chunk));
            ChunkedBuffer buffer(c.input, chunk);
            std::istream in(&buffer);
            EXPECT_EQ(ReadAll(in), c.lines);
            EXPECT_TRUE(in.eof());
        }
        SCOPED_TRACE(std::string(c.what) + ", unbuffered");
        UnbufferedBuffer unbuffered(c.input);
        std::istream in(&unbuffered);
        EXPECT_EQ(ReadAll(in), c.lines);
        EXPECT_TRUE(in.eof());
    }
}

// Lines long enough that their ends fall at every place of a 16-byte step of
// the scan, also when the buffer holds many lines at once.
TEST(ReadLineAnyEnding, EndsAtEveryPlaceOfALongBuffer)
{
    for (const std::string ending : {"\n", "\r", "\r\n", "\n\r"}) {
        std::string input;
        std::vector<std::string> expected;
        for (std::size_t length = 0; length <= 40; ++length) {
            std::string line(length, 'x');
            if (length > 0)
                line[length - 1] = static_cast<char>(0x80 + length);  // high bytes are no line end
            input += line + ending;
            expected.push_back(line);
        }
        for (const std::size_t chunk : {std::size_t{7}, std::size_t{16}, std::size_t{33}, input.size()}) {
            SCOPED_TRACE("ending " + std::to_string(ending.size()) + " bytes, chunk " + std::to_string(chunk));
            ChunkedBuffer buffer(input, chunk);
            std::istream in(&buffer);
            EXPECT_EQ(ReadAll(in), expected);
        }
    }
}

std::vector<std::string> ReadAllCapped(std::istream& in, std::size_t cap)
{
    std::vector<std::string> lines;
    std::string line;
    while (ReadLineAnyEnding(in, line, cap))
        lines.push_back(line);
    return lines;
}

// A capped line keeps its head, and the line after it is read whole, however
// the bytes arrive and whichever ending closes the long line.
TEST(ReadLineAnyEnding, CappedLineDropsItsTailUpToItsEnding)
{
    // Success must not be read from the text: with cap 0 each line comes back empty and still
    // counts. The dropped tail takes its ending along, so CR LF after a cut line gives no extra
    // empty line.
    const struct {
        const char* what;
        std::string input;
        std::size_t cap;
        std::vector<std::string> lines;
    } cases[] = {
        {"shorter than the cap", "ABC\nDE", 3, {"ABC", "DE"}},
        {"cut, CR LF", "ABCDEFG\r\nHIJ\r\n", 3, {"ABC", "HIJ"}},
        {"cut, LF CR", "ABCDEFG\n\rHIJKL", 3, {"ABC", "HIJ"}},
        {"cut last line without ending", "A\nBCDEFG", 2, {"A", "BC"}},
        {"empty lines stay lines", "\n\nABCD\n", 2, {"", "", "AB"}},
        {"a cap of 0 keeps nothing but counts the lines", "AB\nC", 0, {"", ""}},
    };
    for (const auto& c : cases) {
        for (std::size_t chunk = 1; chunk <= c.input.size() + 1; ++chunk) {
            SCOPED_TRACE(std::string(c.what) + ", chunk " + std::to_string(chunk));
            ChunkedBuffer buffer(c.input, chunk);
            std::istream in(&buffer);
            EXPECT_EQ(ReadAllCapped(in, c.cap), c.lines);
        }
        SCOPED_TRACE(std::string(c.what) + ", unbuffered");
        UnbufferedBuffer unbuffered(c.input);
        std::istream in(&unbuffered);
        EXPECT_EQ(ReadAllCapped(in, c.cap), c.lines);
    }
}

TEST(ReadLineAnyEnding, TwoHundredKibibyteLineIsCutToSixtyFourAndTheNextReadWhole)
{
    constexpr std::size_t kCap = 64 * 1024;
    std::string input(200 * 1024, 'x');
    // The last byte kept and the first one dropped differ from the rest, so a cut one place off
    // shows in back().
    input[kCap - 1] = 'y';
    input[kCap] = 'z';
    input += "\r\n(NEXT)\r\n";
    std::istringstream in(input);
    const std::vector<std::string> lines = ReadAllCapped(in, kCap);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].size(), kCap);
    EXPECT_EQ(lines[0].back(), 'y');
    EXPECT_EQ(lines[1], "(NEXT)");
}

TEST(ReadLineAnyEnding, StateBitsAroundTheLastLine)
{
    std::istringstream in("A\r\nB");
    std::string line = "stale";

    ReadLineAnyEnding(in, line);
    EXPECT_EQ(line, "A");
    EXPECT_TRUE(in.good());

    // End of input closes this line: eofbit is set without failbit, so a loop testing the stream
    // still gets B. Only the next read, which finds nothing, sets failbit, and it empties the line
    // as well.
    ReadLineAnyEnding(in, line);
    EXPECT_EQ(line, "B");
    EXPECT_TRUE(in.eof());
    EXPECT_FALSE(in.fail());

    ReadLineAnyEnding(in, line);
    EXPECT_EQ(line, "");
    EXPECT_TRUE(in.fail());

    std::istringstream empty;
    line = "stale";
    EXPECT_FALSE(ReadLineAnyEnding(empty, line));
    EXPECT_EQ(line, "");
}

TEST(ReadLineAnyEnding, EndingAtTheEndLeavesTheStreamGoodUntilTheNextRead)
{
    std::istringstream in("A\n");
    std::string line;
    ReadLineAnyEnding(in, line);
    EXPECT_EQ(line, "A");
    // An LF might be followed by its CR, yet meeting the end of input behind it must not set
    // eofbit on this read.
    EXPECT_TRUE(in.good());
    EXPECT_FALSE(ReadLineAnyEnding(in, line));
}

TEST(ReadLineAnyEnding, RaisesTheStreamsOwnExceptionWhenAskedTo)
{
    std::istringstream in("");
    // A fresh stream is good, so this call throws nothing; the failbit of the empty read does.
    in.exceptions(std::ios_base::failbit);
    std::string line;
    EXPECT_THROW(ReadLineAnyEnding(in, line), std::ios_base::failure);
}

}  // namespace
}  // namespace ovra
