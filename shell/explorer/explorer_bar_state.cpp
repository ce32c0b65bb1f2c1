#include "shell/explorer/explorer_bar_state.h"

#include <charconv>
#include <cmath>
#include <istream>
#include <ostream>
#include <string>

namespace ovra {
namespace {

enum class FieldEnd { kComma, kLineEnd, kEndOfText };

// One comma-separated field: it ends at a comma, a carriage return or a line
// feed (a CR LF pair is one line end). A field starting with a quote runs to
// the closing quote, with "" for a quote inside.
FieldEnd ReadField(std::istream& in, std::string& field)
{
    field.clear();
    bool quoted = false;
    bool first = true;
    for (int ch = in.get(); ch != std::char_traits<char>::eof(); ch = in.get(), first = false) {
        if (quoted) {
            if (ch == '"') {
                if (in.peek() == '"') {
                    in.get();
                    field += '"';
                } else {
                    quoted = false;
                }
            } else {
                field += static_cast<char>(ch);
            }
            continue;
        }
        if (first && ch == '"') {
            quoted = true;
            continue;
        }
        if (ch == ',')
            return FieldEnd::kComma;
        if (ch == '\r') {
            if (in.peek() == '\n')
                in.get();
            return FieldEnd::kLineEnd;
        }
        if (ch == '\n')
            return FieldEnd::kLineEnd;
        field += static_cast<char>(ch);
    }
    in.clear(in.rdstate() & ~std::ios::failbit);
    return FieldEnd::kEndOfText;
}

// An optional minus and decimal digits fitting 32 bits; anything else is 0.
int FieldNumber(const std::string& field)
{
    const char* begin = field.data();
    const char* end = begin + field.size();
    if (begin == end || (*begin != '-' && (*begin < '0' || *begin > '9')))
        return 0;
    int value = 0;
    const auto [ptr, error] = std::from_chars(begin, end, value);
    return error == std::errc() && ptr == end ? value : 0;
}

// Reads fields "a,b[,c]" ending the line; false when a field ends otherwise.
template <int N>
bool ReadLine(std::istream& in, int (&values)[N])
{
    std::string field;
    for (int i = 0; i < N; ++i) {
        const FieldEnd end = ReadField(in, field);
        values[i] = FieldNumber(field);
        const bool last = i == N - 1;
        if (last ? end == FieldEnd::kComma : end != FieldEnd::kComma)
            return false;
        // The text's end stands for the last line's end, not for a field.
        if (end == FieldEnd::kEndOfText && field.empty() && i == 0)
            return false;
    }
    return true;
}

}  // namespace

double ClampSplitRatio(double ratio)
{
    if (std::isnan(ratio))
        return kDefaultSplitRatio;
    return ratio < kMinSplitRatio ? kMinSplitRatio : ratio > kMaxSplitRatio ? kMaxSplitRatio : ratio;
}

bool ReadSizingBarState(std::istream& in, SizingBarState& state)
{
    int place[3] = {};
    if (!ReadLine(in, place))
        return false;
    SizingBarState::Size* sizes[] = {&state.floating, &state.horizontal, &state.vertical};
    for (SizingBarState::Size* size : sizes) {
        int values[2] = {};
        if (!ReadLine(in, values))
            return false;
        *size = {values[0], values[1]};
    }
    state.side_code = place[0];
    state.left = place[1];
    state.top = place[2];
    return true;
}

void WriteSizingBarState(std::ostream& out, const SizingBarState& state)
{
    out << state.side_code << ',' << state.left << ',' << state.top << '\n';
    for (const SizingBarState::Size& size : {state.floating, state.horizontal, state.vertical})
        out << size.width << ',' << size.height << '\n';
}

bool ReadExplorerBarState(std::istream& in, double& ratio, SizingBarState& state)
{
    double read = 0;
    if (!(in >> read))
        return false;
    ratio = ClampSplitRatio(read);
    std::string field;
    FieldEnd end;
    do {
        end = ReadField(in, field);
    } while (end == FieldEnd::kComma);
    if (end == FieldEnd::kEndOfText)
        return false;
    return ReadSizingBarState(in, state);
}

void WriteExplorerBarState(std::ostream& out, double ratio, const SizingBarState& state)
{
    // Six significant digits, as the stream writes a double by default.
    out << ratio << '\n';
    WriteSizingBarState(out, state);
}

}  // namespace ovra
