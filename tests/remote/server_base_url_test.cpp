/*
 * Checks that MakeServerBaseUrl, given an address and port or a RemoteServerEntry, yields a bare
 * http URL; whole texts are compared, so a stray slash or query would show.
 */
#include "remote/server_base_url.h"

#include <gtest/gtest.h>

namespace ovra {
namespace {

TEST(MakeServerBaseUrl, FormsSchemeAddressAndPortWithBracketsForIpv6) {
    struct Case {
        const char* address;
        std::uint16_t port;
        const char* url;
    };
    const Case cases[] = {
        {"192.168.1.20", 8080, "http://192.168.1.20:8080"},
        {"::1", 80, "http://[::1]:80"},
        {"fe80::1:2", 65535, "http://[fe80::1:2]:65535"},
        {"0.0.0.0", 0, "http://0.0.0.0:0"},
    };
    for (const auto& c : cases) {
        const auto url = MakeServerBaseUrl(c.address, c.port);
        EXPECT_EQ(url.buffer(), c.url) << c.address;
        EXPECT_TRUE(url.encoded_path().empty());
        EXPECT_FALSE(url.has_query());
    }
}

TEST(MakeServerBaseUrl, FromAServerEntry) {
    RemoteServerEntry v4;
    v4.address = boost::asio::ip::make_address("10.1.2.3");
    v4.port = 8080;
    EXPECT_EQ(MakeServerBaseUrl(v4).buffer(), "http://10.1.2.3:8080");
    // No port is set on this entry, so the expected :80 is its default; the empty entry below
    // likewise shows 0.0.0.0.
    RemoteServerEntry v6;
    v6.address = boost::asio::ip::make_address("2001:db8::7");
    EXPECT_EQ(MakeServerBaseUrl(v6).buffer(), "http://[2001:db8::7]:80");
    EXPECT_EQ(MakeServerBaseUrl(RemoteServerEntry{}).buffer(), "http://0.0.0.0:80");
}

TEST(MakeServerBaseUrl, ResolvesIpv6WithoutBrackets) {
    const auto url = MakeServerBaseUrl("::1", 8080);
    // The brackets belong to the URL syntax only: encoded_host_address drops them, as a resolver
    // needs, while encoded_host_and_port keeps them.
    EXPECT_EQ(url.encoded_host_address(), "::1");
    EXPECT_EQ(url.encoded_host_and_port(), "[::1]:8080");
}

}  // namespace
}  // namespace ovra
