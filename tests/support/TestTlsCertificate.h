#pragma once

#include <QString>

#include <openssl/types.h>

// A key and a self-signed certificate for 127.0.0.1 made at run time, for
// the tests' TLS peers; a client trusts it through its PEM file.
class TestTlsCertificate {
public:
    TestTlsCertificate();
    ~TestTlsCertificate();
    TestTlsCertificate(const TestTlsCertificate&) = delete;
    TestTlsCertificate& operator=(const TestTlsCertificate&) = delete;

    // Writes the certificate as PEM; false when it could not be written.
    bool WritePem(const QString& path) const;
    // A server context that presents the certificate (the caller frees it).
    SSL_CTX* NewServerContext() const;

private:
    EVP_PKEY* m_key = nullptr;
    X509* m_certificate = nullptr;
};
