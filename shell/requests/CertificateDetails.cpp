/*
 * Reads a GIO certificate into plain values and words them for display. certificateFacts copies
 * out what the certificate carries and releases the GLib objects it was handed, so the later steps
 * need no live certificate. certificateRows then formats those facts, using utcTime for the dates
 * and fingerprint for the digests, while certificateProblems works from the flags alone.
 */
#include "shell/requests/CertificateDetails.hpp"

#include <fmt/format.h>

#include <memory>

#include "shell/base/GlibPtr.hpp"

namespace velmora::requests {

namespace {

// Takes ownership of text: it is copied, then freed with g_free, so the caller must not use it
// afterwards. Null gives no value.
std::optional<std::string> takeString(gchar* text) {
  if (text == nullptr) return std::nullopt;
  std::string out(text);
  g_free(text);
  return out;
}

// Drops the caller's reference to time, so only the seconds outlive the call.
std::optional<std::int64_t> takeTime(GDateTime* time) {
  if (time == nullptr) return std::nullopt;
  const std::int64_t seconds = g_date_time_to_unix(time);
  g_date_time_unref(time);
  return seconds;
}

}  // namespace

CertificateFacts certificateFacts(GTlsCertificate* certificate, GTlsCertificateFlags problems) {
  CertificateFacts facts;
  facts.problems = problems;
  // With no certificate the result still carries the problems, and its other fields stay empty.
  if (certificate == nullptr) return facts;
  facts.subject = takeString(g_tls_certificate_get_subject_name(certificate));
  facts.issuer = takeString(g_tls_certificate_get_issuer_name(certificate));
  facts.validFrom = takeTime(g_tls_certificate_get_not_valid_before(certificate));
  facts.validUntil = takeTime(g_tls_certificate_get_not_valid_after(certificate));
  if (GPtrArray* names = g_tls_certificate_get_dns_names(certificate)) {
    for (guint i = 0; i < names->len; ++i) {
      gsize size = 0;
      // The bytes carry no terminating zero, so the name is built from pointer and size.
      const auto* data = static_cast<const char*>(g_bytes_get_data(static_cast<GBytes*>(names->pdata[i]), &size));
      if (data != nullptr) facts.names.emplace_back(data, size);
    }
    g_ptr_array_unref(names);
  }
  if (GPtrArray* addresses = g_tls_certificate_get_ip_addresses(certificate)) {
    for (guint i = 0; i < addresses->len; ++i) {
      if (auto text = takeString(g_inet_address_to_string(static_cast<GInetAddress*>(addresses->pdata[i])))) {
        facts.names.push_back(*text);
      }
    }
    g_ptr_array_unref(addresses);
  }
  GByteArray* der = nullptr;
  // g_object_get hands over a reference of our own, which is why der is released after the copy.
  g_object_get(certificate, "certificate", &der, nullptr);
  if (der != nullptr) {
    facts.der.assign(der->data, der->data + der->len);
    g_byte_array_unref(der);
  }
  return facts;
}

std::vector<std::string> certificateProblems(GTlsCertificateFlags problems) {
  struct Problem {
    GTlsCertificateFlags flag;
    const char* sentence;
  };
  // The order here is the order of the sentences: flags for both an expired certificate and a
  // wrong identity give the identity sentence first.
  static constexpr Problem kProblems[] = {
      {G_TLS_CERTIFICATE_UNKNOWN_CA, "It is not signed by an authority this computer trusts."},
      {G_TLS_CERTIFICATE_BAD_IDENTITY, "It was not made for this site."},
      {G_TLS_CERTIFICATE_NOT_ACTIVATED, "It is not valid yet."},
      {G_TLS_CERTIFICATE_EXPIRED, "It has expired."},
      {G_TLS_CERTIFICATE_REVOKED, "It has been revoked."},
      {G_TLS_CERTIFICATE_INSECURE, "It uses an algorithm that is no longer safe."},
      {G_TLS_CERTIFICATE_GENERIC_ERROR, "It could not be checked."},
  };
  std::vector<std::string> out;
  for (const Problem& problem : kProblems) {
    if ((problems & problem.flag) != 0) out.emplace_back(problem.sentence);
  }
  return out;
}

std::string fingerprint(std::span<const std::uint8_t> bytes, GChecksumType type) {
  if (bytes.empty()) return {};
  std::unique_ptr<GChecksum, decltype(&g_checksum_free)> checksum(g_checksum_new(type), &g_checksum_free);
  g_checksum_update(checksum.get(), bytes.data(), static_cast<gssize>(bytes.size()));
  std::vector<std::uint8_t> digest(static_cast<std::size_t>(g_checksum_type_get_length(type)));
  // Goes in as the buffer's size and comes back as the number of bytes written.
  gsize length = digest.size();
  g_checksum_get_digest(checksum.get(), digest.data(), &length);
  std::string out;
  for (gsize i = 0; i < length; ++i) {
    // The colon goes before each pair but the first: bytes 0x0A, 0xFF become "0A:FF".
    if (i > 0) out += ':';
    out += fmt::format("{:02X}", digest[i]);
  }
  return out;
}

std::string fingerprintLines(const std::string& fingerprint, std::size_t pairsPerLine) {
  std::string out;
  std::size_t pairs = 0;
  for (const char c : fingerprint) {
    out += c;
    // Colons count the finished pairs, so the last pair never adds a break: "AA:BB:CC" with 2
    // pairs a line gives "AA:BB:", then "CC". pairsPerLine must not be 0, as it divides here.
    if (c == ':' && ++pairs % pairsPerLine == 0) out += '\n';
  }
  return out;
}

std::string utcTime(std::int64_t secondsSince1970) {
  std::unique_ptr<GDateTime, decltype(&g_date_time_unref)> time(g_date_time_new_from_unix_utc(secondsSince1970),
                                                                &g_date_time_unref);
  // GLib returns null for a time outside the years it can represent; the text is then empty.
  if (!time) return {};
  base::GCharPtr text(g_date_time_format(time.get(), "%Y-%m-%d %H:%M:%S UTC"));
  return text ? std::string(text.get()) : std::string();
}

std::vector<CertificateRow> certificateRows(const CertificateFacts& facts) {
  std::vector<CertificateRow> rows;
  if (facts.subject) rows.push_back({"Subject", *facts.subject});
  if (facts.issuer) rows.push_back({"Issued by", *facts.issuer});
  if (facts.validFrom) rows.push_back({"Valid from", utcTime(*facts.validFrom)});
  if (facts.validUntil) rows.push_back({"Valid until", utcTime(*facts.validUntil)});
  if (!facts.names.empty()) {
    std::string names;
    for (const std::string& name : facts.names) names += (names.empty() ? "" : ", ") + name;
    rows.push_back({"Made for", names});
  }
  if (!facts.der.empty()) {
    rows.push_back({"SHA-256 fingerprint", fingerprint(facts.der, G_CHECKSUM_SHA256)});
    rows.push_back({"SHA-1 fingerprint", fingerprint(facts.der, G_CHECKSUM_SHA1)});
  }
  return rows;
}

}  // namespace velmora::requests
