/*
 * Makes an elliptic-curve key, fills in a certificate for it, signs the certificate with that same
 * key and exports both as text. Each GnuTLS result passes through check(), which turns a failure
 * into an exception, while unique_ptr holders free the handles on every way out. The signature has
 * to come after all fields are set, because it covers them.
 */
#include "tests/support/SelfSignedCertificate.hpp"

#include <gnutls/crypto.h>
#include <gnutls/gnutls.h>
#include <gnutls/x509.h>

#include <array>
#include <ctime>
#include <memory>
#include <stdexcept>
#include <string>

namespace velmora::testsupport {

namespace {

// GnuTLS reports errors as negative numbers; zero and above count as success.
void check(int result, const char* what) {
  if (result < 0) throw std::runtime_error(std::string(what) + ": " + gnutls_strerror(result));
}

struct KeyFree {
  void operator()(gnutls_x509_privkey_int* key) const { gnutls_x509_privkey_deinit(key); }
};
struct CertificateFree {
  void operator()(gnutls_x509_crt_int* certificate) const { gnutls_x509_crt_deinit(certificate); }
};

// Copies the exported bytes and frees GnuTLS's buffer. The datum still holds the old pointer
// afterwards, so it may only be filled again by another export, as make() does.
std::string take(gnutls_datum_t& datum) {
  std::string out(reinterpret_cast<const char*>(datum.data), datum.size);
  gnutls_free(datum.data);
  return out;
}

}  // namespace

SelfSignedCertificate SelfSignedCertificate::make() {
  gnutls_x509_privkey_t rawKey = nullptr;
  check(gnutls_x509_privkey_init(&rawKey), "key");
  // Takes ownership right after the init, so a later check() that throws does not leak the key;
  // rawKey remains a plain view of it.
  std::unique_ptr<gnutls_x509_privkey_int, KeyFree> key(rawKey);
  check(gnutls_x509_privkey_generate(rawKey, GNUTLS_PK_ECDSA, GNUTLS_CURVE_TO_BITS(GNUTLS_ECC_CURVE_SECP256R1), 0),
        "key generation");

  gnutls_x509_crt_t rawCertificate = nullptr;
  check(gnutls_x509_crt_init(&rawCertificate), "certificate");
  std::unique_ptr<gnutls_x509_crt_int, CertificateFree> certificate(rawCertificate);
  check(gnutls_x509_crt_set_version(rawCertificate, 3), "version");
  std::array<unsigned char, 16> serial{};
  check(gnutls_rnd(GNUTLS_RND_NONCE, serial.data(), serial.size()), "serial");
  // The top bit is the sign in the DER encoding: a first byte of 0xc3 becomes 0x43.
  serial[0] &= 0x7f;  // a positive number
  check(gnutls_x509_crt_set_serial(rawCertificate, serial.data(), serial.size()), "serial");
  const std::time_t now = std::time(nullptr);
  // Starting an hour back lets a client whose clock is slightly behind accept the certificate.
  check(gnutls_x509_crt_set_activation_time(rawCertificate, now - 3600), "activation");
  check(gnutls_x509_crt_set_expiration_time(rawCertificate, now + 24 * 3600), "expiration");
  static constexpr char commonName[] = "localhost";
  check(
      gnutls_x509_crt_set_dn_by_oid(rawCertificate, GNUTLS_OID_X520_COMMON_NAME, 0, commonName, sizeof commonName - 1),
      "name");
  // SET replaces the names present and APPEND adds to them, so the DNS name must come before the
  // address. The 9 is the length of "localhost" without its terminator.
  check(gnutls_x509_crt_set_subject_alt_name(rawCertificate, GNUTLS_SAN_DNSNAME, "localhost", 9, GNUTLS_FSAN_SET),
        "dns name");
  static constexpr unsigned char loopback[] = {127, 0, 0, 1};
  check(gnutls_x509_crt_set_subject_alt_name(rawCertificate, GNUTLS_SAN_IPADDRESS, loopback, sizeof loopback,
                                             GNUTLS_FSAN_APPEND),
        "address");
  // 0 marks it as not a certificate authority, and -1 leaves out the path length limit.
  check(gnutls_x509_crt_set_basic_constraints(rawCertificate, 0, -1), "constraints");
  check(gnutls_x509_crt_set_key_usage(rawCertificate, GNUTLS_KEY_DIGITAL_SIGNATURE), "usage");
  check(gnutls_x509_crt_set_key_purpose_oid(rawCertificate, GNUTLS_KP_TLS_WWW_SERVER, 0), "purpose");
  check(gnutls_x509_crt_set_key(rawCertificate, rawKey), "public key");
  // Passing the certificate as its own issuer is what makes it self-signed.
  check(gnutls_x509_crt_sign2(rawCertificate, rawCertificate, rawKey, GNUTLS_DIG_SHA256, 0), "signature");

  SelfSignedCertificate out;
  gnutls_datum_t datum{};
  check(gnutls_x509_crt_export2(rawCertificate, GNUTLS_X509_FMT_PEM, &datum), "certificate export");
  out.certificatePem = take(datum);
  // No password together with the plain flag writes the key unencrypted, so a server can load it
  // without asking for one.
  check(gnutls_x509_privkey_export2_pkcs8(rawKey, GNUTLS_X509_FMT_PEM, nullptr, GNUTLS_PKCS_PLAIN, &datum),
        "key export");
  out.privateKeyPem = take(datum);
  return out;
}

}  // namespace velmora::testsupport
