#include "tools/democatalogue/Certificate.h"

#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <memory>
#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace democatalogue {

namespace {

constexpr long VALID_DAYS = 3650;
// A certificate that expires within this many seconds is replaced.
constexpr long RENEW_MARGIN_SECONDS = 7L * 24 * 3600;

struct Deleter {
    void operator()(X509* p) const { X509_free(p); }
    void operator()(EVP_PKEY* p) const { EVP_PKEY_free(p); }
    void operator()(BIO* p) const { BIO_free(p); }
    void operator()(X509_EXTENSION* p) const { X509_EXTENSION_free(p); }
};
template <typename T> using Owned = std::unique_ptr<T, Deleter>;

std::string opensslError(const std::string& what) {
    const unsigned long code = ERR_get_error();
    char text[256] = {0};
    if (code != 0) {
        ERR_error_string_n(code, text, sizeof text);
    }
    return what + (code != 0 ? std::string(": ") + text : std::string());
}

bool usable(const Certificate& pair) {
    Owned<BIO> certBio(BIO_new_file(pair.certificateFile.c_str(), "r"));
    Owned<BIO> keyBio(BIO_new_file(pair.keyFile.c_str(), "r"));
    if (!certBio || !keyBio) {
        ERR_clear_error();
        return false;
    }
    Owned<X509> cert(PEM_read_bio_X509(certBio.get(), nullptr, nullptr, nullptr));
    Owned<EVP_PKEY> key(PEM_read_bio_PrivateKey(keyBio.get(), nullptr, nullptr, nullptr));
    bool ok = cert && key && X509_check_private_key(cert.get(), key.get()) == 1;
    if (ok) {
        std::time_t soon = std::time(nullptr) + RENEW_MARGIN_SECONDS;
        ok = X509_cmp_time(X509_get0_notAfter(cert.get()), &soon) > 0 &&
             X509_check_host(cert.get(), "localhost", 0, 0, nullptr) == 1 &&
             X509_check_ip_asc(cert.get(), "127.0.0.1", 0) == 1;
    }
    ERR_clear_error();
    return ok;
}

bool addExtension(X509* cert, int nid, const char* value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
    Owned<X509_EXTENSION> ext(X509V3_EXT_conf_nid(nullptr, &ctx, nid, value));
    return ext && X509_add_ext(cert, ext.get(), -1) == 1;
}

bool writePem(const std::filesystem::path& path, mode_t mode, bool (*write)(BIO*, void*), void* object,
              std::string& error) {
    const std::string temporary = path.string() + ".part";
    // Created with its final permissions, so the key is never readable by others, not even briefly.
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    if (fd < 0) {
        error = "cannot create " + temporary;
        return false;
    }
    ::fchmod(fd, mode);
    Owned<BIO> bio(BIO_new_fd(fd, BIO_CLOSE));
    if (!bio || !write(bio.get(), object) || BIO_flush(bio.get()) != 1) {
        error = opensslError("cannot write " + temporary);
        return false;
    }
    ::fsync(fd);
    bio.reset();
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        error = "cannot replace " + path.string();
        return false;
    }
    return true;
}

} // namespace

bool Certificate::ensure(const std::filesystem::path& folder, Certificate& result, std::string& error) {
    result.certificateFile = folder / "ca.pem";
    result.keyFile = folder / "key.pem";
    result.created = false;
    if (usable(result)) {
        return true;
    }
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        error = "cannot create " + folder.string() + ": " + ec.message();
        return false;
    }

    Owned<EVP_PKEY> key(EVP_EC_gen("P-256"));
    Owned<X509> cert(X509_new());
    if (!key || !cert) {
        error = opensslError("cannot make a key");
        return false;
    }
    unsigned char serial[16];
    RAND_bytes(serial, sizeof serial);
    serial[0] &= 0x7f; // a positive serial number
    BIGNUM* bn = BN_bin2bn(serial, sizeof serial, nullptr);
    BN_to_ASN1_INTEGER(bn, X509_get_serialNumber(cert.get()));
    BN_free(bn);
    X509_set_version(cert.get(), 2);
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), VALID_DAYS * 24 * 3600);
    X509_set_pubkey(cert.get(), key.get());
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("Showcase demo catalogue"), -1, -1, 0);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("localhost"),
                               -1, -1, 0);
    X509_set_issuer_name(cert.get(), name);
    const bool extended = addExtension(cert.get(), NID_basic_constraints, "critical,CA:TRUE") &&
                          addExtension(cert.get(), NID_key_usage, "critical,digitalSignature,keyCertSign") &&
                          addExtension(cert.get(), NID_ext_key_usage, "serverAuth") &&
                          addExtension(cert.get(), NID_subject_key_identifier, "hash") &&
                          addExtension(cert.get(), NID_subject_alt_name, "DNS:localhost,IP:127.0.0.1,IP:::1");
    if (!extended || X509_sign(cert.get(), key.get(), EVP_sha256()) == 0) {
        error = opensslError("cannot sign the certificate");
        return false;
    }
    auto writeKey = [](BIO* bio, void* object) {
        return PEM_write_bio_PrivateKey(bio, static_cast<EVP_PKEY*>(object), nullptr, nullptr, 0, nullptr,
                                        nullptr) == 1;
    };
    auto writeCert = [](BIO* bio, void* object) {
        return PEM_write_bio_X509(bio, static_cast<X509*>(object)) == 1;
    };
    if (!writePem(result.keyFile, 0600, writeKey, key.get(), error) ||
        !writePem(result.certificateFile, 0644, writeCert, cert.get(), error)) {
        return false;
    }
    result.created = true;
    return true;
}

} // namespace democatalogue
