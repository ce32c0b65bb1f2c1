#pragma once

#include <string>
#include <vector>

namespace ovra::test {

// A private certificate authority and one server certificate it signed, made
// at test time (EC P-256, valid from an hour ago for a day), all as PEM.
struct TestCertificates {
    std::string authority_pem;           // the CA certificate a client trusts
    std::string server_certificate_pem;  // the server certificate alone
    std::string server_key_pem;          // its private key
};

// The server certificate names these DNS names and IP addresses as subject
// alternative names. Throws std::runtime_error when OpenSSL fails.
TestCertificates MakeTestCertificates(const std::vector<std::string>& dns_names,
                                      const std::vector<std::string>& ip_addresses);

}  // namespace ovra::test
