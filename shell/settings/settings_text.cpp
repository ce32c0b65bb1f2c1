/*
 * Reads and writes the values of the settings files without consulting a locale. The reader keeps
 * one position and one failure mark over a borrowed text: a number read skips white space,
 * converts what stands at the position, and stores the result only on success. The writer appends
 * one line per value to a string it owns. Free functions convert floats and paths for the files.
 * Since the reader holds only a view, the text must outlive it.
 */
#include "shell/settings/settings_text.h"

#include "foundation/checked_parse.h"
#include "foundation/text_conversion.h"

#include <array>
#include <charconv>
#include <cmath>
#include <system_error>

namespace ovra {

// Returns false so that a read can mark the failure and leave in one statement.
bool SettingsTextReader::Fail()
{
    failed_ = true;
    return false;
}

// The number reads start here, so the test of failed_ makes one failure stick for them. White
// space with nothing after it counts as a missing value and fails.
bool SettingsTextReader::SkipSpace()
{
    if (failed_)
        return false;
    while (pos_ < text_.size() && IsCSpace(text_[pos_]))
        ++pos_;
    return pos_ < text_.size() || Fail();
}

bool SettingsTextReader::ReadInt32(std::int32_t& value)
{
    if (!SkipSpace())
        return false;
    const auto number = ParseInt32(text_.substr(pos_), NumberLead::blanks_and_sign);
    if (!number.Ok())
        return Fail();
    pos_ += number.length;
    value = number.value;
    return true;
}

bool SettingsTextReader::ReadInt64(std::int64_t& value)
{
    if (!SkipSpace())
        return false;
    const auto number = ParseInt64(text_.substr(pos_), NumberLead::blanks_and_sign);
    if (!number.Ok())
        return Fail();
    pos_ += number.length;
    value = number.value;
    return true;
}

bool SettingsTextReader::ReadColor(ColorRef& value)
{
    if (!SkipSpace())
        return false;
    const auto number = ParseUInt32(text_.substr(pos_), NumberLead::blanks_and_sign);
    if (!number.Ok())
        return Fail();
    pos_ += number.length;
    value = number.value;
    return true;
}

bool SettingsTextReader::ReadFlag(bool& value)
{
    std::int64_t number = 0;
    if (!ReadInt64(number))
        return false;
    if (number != 0 && number != 1)
        return Fail();
    value = number == 1;
    return true;
}

bool SettingsTextReader::ReadFloat(float& value)
{
    if (!SkipSpace())
        return false;
    // The longest text that forms a number: sign, digits, point, digits, and
    // an exponent only when digits follow its marker.
    std::size_t end = pos_;
    const auto digits = [&] {
        const std::size_t start = end;
        while (end < text_.size() && IsAsciiDigit(text_[end]))
            ++end;
        return end - start;
    };
    std::size_t first = pos_;
    if (text_[end] == '+' || text_[end] == '-')
        ++end;
    if (text_[pos_] == '+')
        first = end;  // std::from_chars takes no plus sign
    std::size_t mantissa = digits();
    if (end < text_.size() && text_[end] == '.') {
        ++end;
        mantissa += digits();
    }
    // One digit on either side of the point is enough: "5." and ".5" pass, while "." and "+-5"
    // fail.
    if (mantissa == 0)
        return Fail();
    // In "2e+x" no digit follows the marker, so end stays behind the 2; the value is 2 and the
    // next read starts at the "e".
    if (end < text_.size() && (text_[end] == 'e' || text_[end] == 'E')) {
        std::size_t exponent = end + 1;
        if (exponent < text_.size() && (text_[exponent] == '+' || text_[exponent] == '-'))
            ++exponent;
        if (exponent < text_.size() && IsAsciiDigit(text_[exponent])) {
            end = exponent;
            digits();
        }
    }
    float parsed = 0;
    const char* begin = text_.data() + first;
    // Text such as "1e50" is well formed but beyond a float, and from_chars reports it as an
    // error; parsing into a local keeps the caller's value untouched.
    const auto [stop, error] = std::from_chars(begin, text_.data() + end, parsed, std::chars_format::general);
    if (error != std::errc() || !std::isfinite(parsed))
        return Fail();
    pos_ = static_cast<std::size_t>(stop - text_.data());
    value = parsed;
    return true;
}

bool SettingsTextReader::ReadLine(std::string& line)
{
    // White space is not skipped here. A number read stops before its LF, so after the 12 of
    // "12\nabc" the first ReadLine gives an empty line and the second gives "abc".
    if (failed_ || pos_ >= text_.size())
        return Fail();
    const std::size_t end = text_.find('\n', pos_);
    if (end == std::string_view::npos) {
        line.assign(text_.substr(pos_));
        pos_ = text_.size();
    } else {
        line.assign(text_.substr(pos_, end - pos_));
        pos_ = end + 1;
    }
    return true;
}

void SettingsTextReader::SkipPast(char c)
{
    if (failed_)
        return;
    const std::size_t at = text_.find(c, pos_);
    pos_ = at == std::string_view::npos ? text_.size() : at + 1;
}

void SettingsTextWriter::Line(std::string_view text)
{
    text_.append(text);
    text_.append("\r\n");
}

void SettingsTextWriter::Int(std::int64_t value)
{
    // The longest value, -9223372036854775808, takes 20 characters, so 24 suffice and the error
    // code needs no test.
    std::array<char, 24> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    Line(std::string_view(buffer.data(), static_cast<std::size_t>(result.ptr - buffer.data())));
}

void SettingsTextWriter::Color(ColorRef value)
{
    Int(value);
}

void SettingsTextWriter::Flag(bool value)
{
    Line(value ? "1" : "0");
}

void SettingsTextWriter::Float(float value)
{
    Line(FormatSettingsFloat(value));
}

std::string FormatSettingsFloat(float value)
{
    // Six significant digits can round: 0.1234567 is written as 0.123457, so a value may not come
    // back bit for bit.
    std::array<char, 32> buffer{};
    const auto result =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::general, 6);
    return std::string(buffer.data(), result.ptr);
}

std::string PathToUtf8Text(const std::filesystem::path& path)
{
    // FromUtf8 keeps valid UTF-8 as it is and reads anything else as
    // Windows-1252; the way back is then always valid UTF-8.
    return ToUtf8(FromUtf8(path.native()));
}

std::string FolderLine(const std::filesystem::path& folder)
{
    std::string text = PathToUtf8Text(folder);
    if (text.find_first_of("\r\n") != std::string::npos)
        text.clear();
    return text;
}

std::filesystem::path PathFromSettingsText(std::string_view text)
{
    // A NUL ended the folder text where these files were first written.
    return std::filesystem::path(ToUtf8(FromUtf8UpToNul(text)));
}

}  // namespace ovra
