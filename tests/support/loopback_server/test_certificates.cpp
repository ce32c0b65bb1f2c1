/*
 * Makes a short-lived certificate authority and a server certificate signed by it, and hands the
 * results back as PEM text. MakeTestCertificates builds both certificates in the same order: a new
 * key, a bare certificate from MakeCertificate, the issuer name, the extensions and last the
 * signature. Unique pointers own the keys and certificates, so an exception from Check releases
 * them. The authority's private key is not returned, so nothing more can be signed with it after
 * the call.
 */
#include "tests/support/loopback_server/test_certificates.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <memory>
#include <stdexcept>

namespace ovra::test {

namespace {

struct Free {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
    void operator()(X509* certificate) const { X509_free(certificate); }
    void operator()(BIO* bio) const { BIO_free(bio); }
};
using KeyPtr = std::unique_ptr<EVP_PKEY, Free>;
using CertificatePtr = std::unique_ptr<X509, Free>;
using BioPtr = std::unique_ptr<BIO, Free>;

void Check(bool ok, const char* what) {
    if (!ok) {
        throw std::runtime_error(std::string("test certificate: ") + what);
    }
}

KeyPtr MakeKey() {
    KeyPtr key(EVP_EC_gen("P-256"));
    Check(key != nullptr, "key");
    return key;
}

// Builds the extension from OpenSSL's configuration text form. The context supplies the
// certificates that the text refers to: "hash" reads the subject's public key, "keyid" the
// issuer's key identifier. For the self-signed authority both are the same certificate.
void AddExtension(X509* certificate, X509* issuer, int nid, const std::string& value) {
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value.c_str());
    Check(extension != nullptr, "extension");
    const int added = X509_add_ext(certificate, extension, -1);
    // X509_add_ext stores a copy, so this one is freed here, before the check that may throw.
    X509_EXTENSION_free(extension);
    Check(added == 1, "add extension");
}

// Leaves the issuer, the extensions and the signature to the caller, who must sign last because
// the signature covers all the rest.
CertificatePtr MakeCertificate(EVP_PKEY* key, const char* common_name) {
    CertificatePtr certificate(X509_new());
    Check(certificate != nullptr, "certificate");
    // The field counts from zero: 2 means X.509 v3, the version that allows extensions.
    X509_set_version(certificate.get(), 2);
    unsigned char serial[8];
    Check(RAND_bytes(serial, sizeof serial) == 1, "serial");
    // Clears the top bit so that the encoded number needs no extra zero byte for its sign: a first
    // byte of 0xC5 becomes 0x45.
    serial[0] &= 0x7F;
    BIGNUM* number = BN_bin2bn(serial, sizeof serial, nullptr);
    BN_to_ASN1_INTEGER(number, X509_get_serialNumber(certificate.get()));
    BN_free(number);
    X509_gmtime_adj(X509_getm_notBefore(certificate.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(certificate.get()), 24 * 3600);
    X509_set_pubkey(certificate.get(), key);
    X509_NAME* name = X509_get_subject_name(certificate.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(common_name), -1, -1,
                               0);
    return certificate;
}

std::string ToPem(X509* certificate) {
    BioPtr bio(BIO_new(BIO_s_mem()));
    Check(PEM_write_bio_X509(bio.get(), certificate) == 1, "write certificate");
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio.get(), &data);
    // The memory belongs to the BIO, so the text is copied before the BIO goes.
    return std::string(data, static_cast<std::size_t>(size));
}

std::string ToPem(EVP_PKEY* key) {
    BioPtr bio(BIO_new(BIO_s_mem()));
    Check(PEM_write_bio_PrivateKey(bio.get(), key, nullptr, nullptr, 0, nullptr, nullptr) == 1, "write key");
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio.get(), &data);
    return std::string(data, static_cast<std::size_t>(size));
}

}  // namespace

TestCertificates MakeTestCertificates(const std::vector<std::string>& dns_names,
                                      const std::vector<std::string>& ip_addresses) {
    KeyPtr authority_key = MakeKey();
    CertificatePtr authority = MakeCertificate(authority_key.get(), "Loopback Test CA");
    X509_set_issuer_name(authority.get(), X509_get_subject_name(authority.get()));
    AddExtension(authority.get(), authority.get(), NID_basic_constraints, "critical,CA:TRUE");
    AddExtension(authority.get(), authority.get(), NID_key_usage, "critical,keyCertSign,cRLSign");
    // Must be in place before the server's authority key identifier is built, which takes its
    // value from here.
    AddExtension(authority.get(), authority.get(), NID_subject_key_identifier, "hash");
    Check(X509_sign(authority.get(), authority_key.get(), EVP_sha256()) > 0, "sign authority");

    KeyPtr server_key = MakeKey();
    CertificatePtr server = MakeCertificate(server_key.get(), "loopback server");
    X509_set_issuer_name(server.get(), X509_get_subject_name(authority.get()));
    AddExtension(server.get(), authority.get(), NID_basic_constraints, "critical,CA:FALSE");
    AddExtension(server.get(), authority.get(), NID_ext_key_usage, "serverAuth");
    AddExtension(server.get(), authority.get(), NID_authority_key_identifier, "keyid:always");
    // Joins both lists into one value, such as "DNS:a,DNS:b"; with both lists empty the extension
    // is left out.
    std::string names;
    for (const auto& dns : dns_names) {
        names += (names.empty() ? "DNS:" : ",DNS:") + dns;
    }
    for (const auto& ip : ip_addresses) {
        names += (names.empty() ? "IP:" : ",IP:") + ip;
    }
    if (!names.empty()) {
        AddExtension(server.get(), authority.get(), NID_subject_alt_name, names);
    }
    Check(X509_sign(server.get(), authority_key.get(), EVP_sha256()) > 0, "sign server");

    return TestCertificates{ToPem(authority.get()), ToPem(server.get()), ToPem(server_key.get())};
}

}  // namespace ovra::test
