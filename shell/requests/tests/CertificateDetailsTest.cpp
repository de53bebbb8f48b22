/*
 * Checks the text made for a certificate: fingerprints and their line breaks, UTC times, problem
 * sentences and labelled rows. The inputs are plain bytes, numbers and flags, so no real
 * certificate is needed.
 */
#include <gtest/gtest.h>

#include <string_view>

#include "shell/requests/CertificateDetails.hpp"

namespace velmora::requests {
namespace {

std::vector<std::uint8_t> bytesOf(std::string_view text) { return {text.begin(), text.end()}; }

// A SHA-1 digest has 20 bytes, so 20 pairs with 19 colons between them; SHA-256 has 32 bytes. No
// bytes at all give an empty text, not the digest of empty input.
TEST(CertificateDetails, FingerprintsAreColonSeparatedUpperCaseHex) {
  const auto abc = bytesOf("abc");
  EXPECT_EQ(fingerprint(abc, G_CHECKSUM_SHA1), "A9:99:3E:36:47:06:81:6A:BA:3E:25:71:78:50:C2:6C:9C:D0:D8:9D");
  EXPECT_EQ(fingerprint(abc, G_CHECKSUM_SHA256),
            "BA:78:16:BF:8F:01:CF:EA:41:41:40:DE:5D:AE:22:23:B0:03:61:A3:96:17:7A:9C:B4:10:FF:61:F2:00:15:AD");
  EXPECT_EQ(fingerprint({}, G_CHECKSUM_SHA256), "");
}

TEST(CertificateDetails, FingerprintsBreakAfterWholeGroupsOfPairs) {
  // The colon at a break stays at the end of its line. Text that exactly fills its last group gets
  // no break after it, as the next case shows.
  EXPECT_EQ(fingerprintLines("AA:BB:CC:DD:EE", 2), "AA:BB:\nCC:DD:\nEE");
  EXPECT_EQ(fingerprintLines("AA:BB", 2), "AA:BB");
  EXPECT_EQ(fingerprintLines("", 16), "");
}

TEST(CertificateDetails, TimesAreWrittenInUtc) {
  EXPECT_EQ(utcTime(0), "1970-01-01 00:00:00 UTC");
  // 1797261600 seconds are 20801 whole days and 55200 seconds, and those are 15 hours 20 minutes.
  EXPECT_EQ(utcTime(1797261600), "2026-12-14 15:20:00 UTC");
}

TEST(CertificateDetails, EachProblemHasOneSentenceInAFixedOrder) {
  EXPECT_TRUE(certificateProblems(static_cast<GTlsCertificateFlags>(0)).empty());
  // The order of the sentences belongs to the function, not to the flags: expired is named first
  // here, yet its sentence comes second.
  const auto both =
      certificateProblems(static_cast<GTlsCertificateFlags>(G_TLS_CERTIFICATE_EXPIRED | G_TLS_CERTIFICATE_UNKNOWN_CA));
  ASSERT_EQ(both.size(), 2u);
  EXPECT_EQ(both[0], "It is not signed by an authority this computer trusts.");
  EXPECT_EQ(both[1], "It has expired.");
  EXPECT_EQ(certificateProblems(G_TLS_CERTIFICATE_VALIDATE_ALL).size(), 7u);
}

TEST(CertificateDetails, RowsLeaveOutWhatTheCertificateDoesNotCarry) {
  EXPECT_TRUE(certificateRows({}).empty());
  CertificateFacts facts;
  facts.subject = "CN=127.0.0.1";
  // Zero is a real time, the start of 1970, and still gets its row; only a time that is not set
  // leaves the row out.
  facts.validUntil = 0;
  facts.names = {"localhost", "127.0.0.1"};
  facts.der = bytesOf("abc");
  const auto rows = certificateRows(facts);
  std::vector<std::string> labels;
  for (const auto& row : rows) labels.push_back(row.label);
  // The one set of DER bytes gives both fingerprint rows, and the two names share one row, joined
  // by a comma.
  EXPECT_EQ(labels, (std::vector<std::string>{"Subject", "Valid until", "Made for", "SHA-256 fingerprint",
                                              "SHA-1 fingerprint"}));
  EXPECT_EQ(rows[0].value, "CN=127.0.0.1");
  EXPECT_EQ(rows[2].value, "localhost, 127.0.0.1");
}

TEST(CertificateDetails, NoCertificateGivesOnlyItsProblems) {
  // With a null certificate the flags passed in are still kept, so the problems can be told
  // without any details.
  const auto facts = certificateFacts(nullptr, G_TLS_CERTIFICATE_BAD_IDENTITY);
  EXPECT_FALSE(facts.subject);
  EXPECT_TRUE(facts.der.empty());
  EXPECT_EQ(facts.problems, G_TLS_CERTIFICATE_BAD_IDENTITY);
}

}  // namespace
}  // namespace velmora::requests
