/*
 * Rebuilds a request URL in a normal form while escaped delimiters in path, query and fragment
 * stay escaped. NormalizeRequestUrl leaves scheme and authority to Boost.URL, passes the other
 * components through NormalizePercentEscapes, and the path also through RemoveDotSegments, then
 * joins the pieces and parses them again. The helpers work on text that is still encoded and keep
 * no state between calls.
 */
#include "remote/url_normalization.h"

#include <boost/url/parse.hpp>

namespace ovra {

namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

bool IsUnreserved(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

char UpperHex(int value) {
    return "0123456789ABCDEF"[value & 0xF];
}

}  // namespace

std::string NormalizePercentEscapes(std::string_view encoded) {
    std::string out;
    out.reserve(encoded.size());
    for (std::size_t i = 0; i < encoded.size(); ++i) {
        const char c = encoded[i];
        // An incomplete or invalid escape, such as "%4" at the end or "%zz", leaves low at -1, and
        // its "%" is copied like an ordinary character.
        const int high = c == '%' && i + 2 < encoded.size() ? HexValue(encoded[i + 1]) : -1;
        const int low = high >= 0 ? HexValue(encoded[i + 2]) : -1;
        if (low < 0) {
            out += c;
            continue;
        }
        // "%7e" gives 7 * 16 + 14 = 126, the unreserved "~", and is decoded; "%2f" gives 47, a
        // delimiter, and stays escaped as "%2F".
        const auto decoded = static_cast<unsigned char>(high * 16 + low);
        if (IsUnreserved(decoded)) {
            out += static_cast<char>(decoded);
        } else {
            out += '%';
            out += UpperHex(high);
            out += UpperHex(low);
        }
        // Together with the loop's own step this passes the whole escape. Output is not scanned
        // again, so "%2541" stays "%2541" and does not turn into "A".
        i += 2;
    }
    return out;
}

std::string RemoveDotSegments(std::string_view path) {
    std::string input(path);
    std::string output;
    std::size_t at = 0;  // the rest of the input buffer is input.substr(at)
    const auto rest = [&] { return std::string_view(input).substr(at); };
    const auto drop_last_output_segment = [&] {
        // At the root the output is empty and nothing is dropped, so "/../a" gives "/a".
        const auto slash = output.rfind('/');
        output.erase(slash == std::string::npos ? 0 : slash);
    };
    while (at < input.size()) {
        const std::string_view in = rest();
        if (in.starts_with("../")) {
            at += 3;
        } else if (in.starts_with("./")) {
            at += 2;
        } else if (in.starts_with("/./")) {
            at += 2;
        } else if (in == "/.") {
            // The slash left behind is moved by the next pass, so "/a/." ends as "/a/".
            input.replace(at, 2, "/");
        } else if (in.starts_with("/../")) {
            at += 3;
            drop_last_output_segment();
        } else if (in == "/..") {
            input.replace(at, 3, "/");
            drop_last_output_segment();
        } else if (in == "." || in == "..") {
            at = input.size();
        } else {
            // Move the first segment, with its leading "/" if any, to the output.
            const std::size_t next = in.find('/', in.starts_with('/') ? 1 : 0);
            // The search skips a leading slash, so length is at least 1 and the loop always
            // advances.
            const std::size_t length = next == std::string_view::npos ? in.size() : next;
            output.append(in.substr(0, length));
            at += length;
        }
    }
    return output;
}

boost::urls::url NormalizeRequestUrl(boost::urls::url_view view) {
    boost::urls::url url(view);
    url.normalize_scheme();
    url.normalize_authority();
    // Assembled as text: Boost.URL 1.81 writes an edited path "/" as "/./".
    std::string text;
    if (url.has_scheme()) {
        text.append(url.scheme()).append(":");
    }
    if (url.has_authority()) {
        text.append("//").append(url.encoded_authority());
    }
    // Escapes go first because decoding can create dot segments: "/a/%2E%2E/b" becomes "/a/../b"
    // and then "/b".
    text += RemoveDotSegments(NormalizePercentEscapes(url.encoded_path()));
    if (url.has_query()) {
        text.append("?").append(NormalizePercentEscapes(url.encoded_query()));
    }
    if (url.has_fragment()) {
        text.append("#").append(NormalizePercentEscapes(url.encoded_fragment()));
    }
    // Every piece is the valid encoded text of its component, so this parses;
    // should a removed dot segment ever leave a form that does not, the URL
    // goes as it was given rather than as something else.
    const auto parsed = boost::urls::parse_uri_reference(text);
    if (!parsed) {
        return boost::urls::url(view);
    }
    // The parsed result only refers to the local text, so an owning copy is returned.
    return boost::urls::url(*parsed);
}

}  // namespace ovra
