/*
 * Creates an EC key and a certificate signed with that same key, then hands them out as a PEM file
 * for the client and as an SSL_CTX for the server. The object owns both and frees them in its
 * destructor.
 */
#include "support/TestTlsCertificate.h"

#include <QFile>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <cstdio>

namespace {

void AddExtension(X509* certificate, int nid, const char* value)
{
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    // Issuer and subject are the same certificate because it is self-signed.
    X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    // The certificate takes a copy at the end of its list, so the extension is freed here.
    X509_add_ext(certificate, extension, -1);
    X509_EXTENSION_free(extension);
}

} // namespace

TestTlsCertificate::TestTlsCertificate()
{
    m_key = EVP_EC_gen("P-256");
    m_certificate = X509_new();
    // Versions count from zero: 2 means X.509 v3, which extensions need.
    X509_set_version(m_certificate, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(m_certificate), 1);
    // Valid from an hour ago, so a slightly slow clock still accepts it.
    X509_gmtime_adj(X509_getm_notBefore(m_certificate), -3600);
    X509_gmtime_adj(X509_getm_notAfter(m_certificate), 24 * 3600);
    X509_NAME* name = X509_get_subject_name(m_certificate);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1,
                               0);
    X509_set_issuer_name(m_certificate, name);
    X509_set_pubkey(m_certificate, m_key);
    AddExtension(m_certificate, NID_basic_constraints, "critical,CA:TRUE");
    AddExtension(m_certificate, NID_subject_alt_name, "IP:127.0.0.1");
    // Signing comes last because the signature covers the fields set above.
    X509_sign(m_certificate, m_key, EVP_sha256());
}

TestTlsCertificate::~TestTlsCertificate()
{
    X509_free(m_certificate);
    EVP_PKEY_free(m_key);
}

bool TestTlsCertificate::WritePem(const QString& path) const
{
    FILE* file = std::fopen(QFile::encodeName(path).constData(), "w");
    if (!file)
        return false;
    const bool written = PEM_write_X509(file, m_certificate) == 1;
    // The file is closed even after a failed write, and buffered data may fail only at that point.
    return std::fclose(file) == 0 && written;
}

SSL_CTX* TestTlsCertificate::NewServerContext() const
{
    SSL_CTX* context = SSL_CTX_new(TLS_server_method());
    // The context takes its own references to certificate and key, so it may outlive this object.
    SSL_CTX_use_certificate(context, m_certificate);
    SSL_CTX_use_PrivateKey(context, m_key);
    return context;
}
