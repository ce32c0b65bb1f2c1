/*
 * Runs HTTPS exchanges between the client manager and a loopback TLS server, and checks that a
 * request gets through only if both the certificate chain and the host verify. The parameterised
 * test makes certificates for its case, hands the manager one authority, starts it and compares
 * the outcome on both ends. Two more tests cover a host name too long for TLS and an authority
 * text that holds no certificate.
 */
#include "remote/http_client_manager.h"
#include "tests/remote/remote_test_support.h"
#include "tests/support/loopback_server/loopback_server.h"
#include "tests/support/loopback_server/test_certificates.h"

#include <boost/asio/ssl/error.hpp>

#include <gtest/gtest.h>

namespace ovra {
namespace {

struct TlsCase {
    const char* name;
    std::vector<std::string> certificate_dns;
    std::vector<std::string> certificate_ips;
    const char* url_host;  // as written in the request URL
    // False still installs an authority, so the refusal comes from a chain that leads elsewhere
    // and not from having added none.
    bool trust_server_authority;
    bool passes;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case name in failures
// instead of the raw bytes of the struct.
void PrintTo(const TlsCase& c, std::ostream* out) {
    *out << c.name;
}

class HttpTlsTest : public ::testing::TestWithParam<TlsCase> {};

TEST_P(HttpTlsTest, VerifiesChainAndHostName) {
    const TlsCase& c = GetParam();
    const auto server_certificates = test::MakeTestCertificates(c.certificate_dns, c.certificate_ips);
    test::LoopbackServer::Options options;
    options.tls = true;
    options.certificate_pem = server_certificates.server_certificate_pem;
    options.key_pem = server_certificates.server_key_pem;
    test::LoopbackServer server(options);
    test::ScriptedReply reply;
    reply.body = R"({"secure":true})";
    server.SetReply(reply);

    HttpClientManager manager(test::QuickTimeouts());
    if (c.trust_server_authority) {
        manager.AddCertificateAuthority(server_certificates.authority_pem);
    } else {
        // A CA of its own that did not sign the server's certificate.
        manager.AddCertificateAuthority(test::MakeTestCertificates({"localhost"}, {}).authority_pem);
    }
    manager.Start({});

    const std::string url = std::string(c.url_host) + ":" + std::to_string(server.Port()) + "/api/config?token=";
    const auto result = test::RunExchange(manager, HttpVerb::Get, url);
    if (c.passes) {
        EXPECT_FALSE(result.error) << result.error.message();
        EXPECT_EQ(result.body, R"({"secure":true})");
        ASSERT_EQ(server.Requests().size(), 1u);
        EXPECT_EQ(server.Requests()[0].target, "/api/config?token=");
    } else {
        // Verification belongs to the handshake, which precedes any HTTP data, so a failing case
        // must leave the server without a request as well as giving an error here.
        EXPECT_TRUE(result.error);
        EXPECT_EQ(result.body, "");
        EXPECT_TRUE(server.Requests().empty()) << "a request went to an unverified server";
    }
}

// Each failing case breaks one condition: the two with a wrong name or address trust the right
// authority, while UnknownAuthority has matching names. The names become test name suffixes, so
// they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Certificates, HttpTlsTest,
    ::testing::Values(TlsCase{"GoodChainByName", {"localhost"}, {}, "https://localhost", true, true},
                      TlsCase{"SchemeInCapitalsIsTls", {"localhost"}, {}, "HTTPS://localhost", true, true},
                      TlsCase{"GoodChainByAddress", {}, {"127.0.0.1"}, "https://127.0.0.1", true, true},
                      TlsCase{"WrongHostName", {"elsewhere.test"}, {}, "https://localhost", true, false},
                      TlsCase{"AddressNotInCertificate", {"localhost"}, {}, "https://127.0.0.1", true, false},
                      TlsCase{"UnknownAuthority", {"localhost"}, {"127.0.0.1"}, "https://localhost", false, false}),
    [](const ::testing::TestParamInfo<TlsCase>& info) { return std::string(info.param.name); });

TEST(HttpTls, ARefusedServerNameIsDeliveredOnTheNetworkThread) {
    HttpClientManager manager(test::QuickTimeouts());
    manager.Start({});
    // Longer than a TLS server name may be (255 bytes): refused before any connect.
    const std::string host(300, 'a');
    auto pending = test::StartExchange(manager, HttpVerb::Get, "https://" + host + ":443/api/config?token=");
    const auto result = test::Await(pending);
    EXPECT_EQ(result.error.category(), boost::asio::error::get_ssl_category()) << result.error.message();
    EXPECT_EQ(result.body, "");
    EXPECT_NE(result.thread, std::this_thread::get_id());
    EXPECT_EQ(result.url.host(), host);
    // The handler must have run exactly once, even though the request failed before connecting.
    EXPECT_EQ(pending.calls->load(), 1);
}

TEST(HttpTls, RefusesAnAuthorityTextWithoutCertificate) {
    HttpClientManager manager(test::QuickTimeouts());
    EXPECT_THROW(manager.AddCertificateAuthority("not a certificate"), boost::system::system_error);
}

}  // namespace
}  // namespace ovra
