#pragma once

#include <boost/url/url.hpp>
#include <boost/url/url_view.hpp>

#include <string>
#include <string_view>

namespace ovra {

// The normal form of a request URL (RFC 3986 section 6.2.2): scheme and host
// in lower case, percent-escapes with upper-case hex digits, escapes of
// unreserved characters decoded, and dot segments removed from the path.
//
// Boost.URL's own normalize() (1.81) also decodes escaped delimiters such as
// "%26", "%3D" and "%2F", which turns the value "a&b" of a query parameter
// into a second parameter; this form never changes what a URL means.
boost::urls::url NormalizeRequestUrl(boost::urls::url_view url);

// Escape normalisation of one encoded component, as above.
std::string NormalizePercentEscapes(std::string_view encoded);

// RFC 3986 section 5.2.4 on an encoded path.
std::string RemoveDotSegments(std::string_view path);

}  // namespace ovra
