#pragma once

#include <gio/gio.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace velmora::requests {

// What the certificate sheet shows of a server's certificate, read once from the certificate.
struct CertificateFacts {
  std::optional<std::string> subject;
  std::optional<std::string> issuer;
  // Seconds since 1970 in UTC.
  std::optional<std::int64_t> validFrom;
  std::optional<std::int64_t> validUntil;
  // The host names and addresses the certificate was made for.
  std::vector<std::string> names;
  // The certificate in its DER form, for the fingerprints.
  std::vector<std::uint8_t> der;
  GTlsCertificateFlags problems = static_cast<GTlsCertificateFlags>(0);
};

struct CertificateRow {
  std::string label;
  std::string value;
};

// Reads the facts of a certificate with what was wrong with it.
CertificateFacts certificateFacts(GTlsCertificate* certificate, GTlsCertificateFlags problems);

// The rows of the sheet, in order; a fact the certificate does not carry has no row.
std::vector<CertificateRow> certificateRows(const CertificateFacts& facts);
// One sentence per problem, in a fixed order.
std::vector<std::string> certificateProblems(GTlsCertificateFlags problems);
// The digest of the bytes as upper-case hex pairs joined by colons; "" for no bytes.
std::string fingerprint(std::span<const std::uint8_t> bytes, GChecksumType type);
// A fingerprint cut into lines of so many pairs, the colon kept at each line's end.
std::string fingerprintLines(const std::string& fingerprint, std::size_t pairsPerLine);
// "2026-12-14 15:20:00 UTC".
std::string utcTime(std::int64_t secondsSince1970);

}  // namespace velmora::requests
