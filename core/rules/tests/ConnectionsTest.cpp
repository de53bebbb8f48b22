/*
 * Checks the texts and limits behind a list of network connections: which kinds exist, which host
 * names are accepted, how byte counts read, what a row says and how old a record may get. The
 * inventory supplies the kinds that row_words uses for a record's name and description, and the
 * byte wording tested on its own returns inside those rows. Small builders make records in a given
 * state, so a table row shows only what matters to it. Hosts, sizes and times are tested at the
 * edges of their ranges.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "core/rules/connections/Connections.hpp"

namespace connections = velmora_core::connections;
namespace vi = velmora_interface;

TEST(Connections, InventoryHasTheTwoUpdateKindsOnOneServer) {
  auto kinds = connections::inventory();
  // The entries are read by index below, so a wrong count must stop the test. Their order matters
  // too, because a later test takes the check from position 0 and the download from position 1.
  ASSERT_EQ(kinds.size(), 2u);
  EXPECT_EQ(kinds[0].id, "update-check");
  EXPECT_EQ(kinds[0].name, "Update check");
  EXPECT_EQ(kinds[0].sends, "Sends Velmora's version");
  EXPECT_EQ(kinds[1].id, "update-download");
  EXPECT_EQ(kinds[1].name, "Update download");
  EXPECT_EQ(kinds[1].when,
            "When a newer version is found and Install updates automatically is on, or you choose to install it");
  const std::string check = kinds[0].destination;
  const std::string download = kinds[1].destination;
  // These two assertions protect the substr below: if the address were shorter than the suffix,
  // the unsigned subtraction would wrap.
  ASSERT_TRUE(check.starts_with("https://"));
  ASSERT_TRUE(check.ends_with("/updates/appcast.xml"));
  // The server is cut out of the first destination and not written down, so the test survives a
  // change of server but fails if the two kinds stop sharing one.
  const std::string server = check.substr(0, check.size() - std::string("/updates/appcast.xml").size());
  EXPECT_EQ(download, server + "/updates/\u2026");
}

TEST(Connections, KnownKindsCompareExactly) {
  for (const auto& kind : connections::inventory()) EXPECT_TRUE(connections::is_known_kind(kind.id));
  // Neither a difference in case nor a mere beginning of an id is accepted.
  EXPECT_FALSE(connections::is_known_kind("Update-Check"));
  EXPECT_FALSE(connections::is_known_kind("update"));
  EXPECT_FALSE(connections::is_known_kind(""));
}

TEST(Connections, BareHost) {
  // One label may have up to 63 bytes, so this pair sits on either side of that limit.
  const std::string label63(63, 'a');
  const std::string label64(64, 'a');
  // 4 labels of 63 bytes with 3 dots is 255; trim to 253 and 254 bytes.
  std::string long253 = label63 + "." + label63 + "." + label63 + "." + std::string(61, 'b');
  // The last label has 62 bytes and is valid by itself, so this name can be refused only for its
  // total length: 3 * 63 + 3 dots + 62 = 254.
  std::string long254 = label63 + "." + label63 + "." + label63 + "." + std::string(62, 'b');
  ASSERT_EQ(long253.size(), 253u);
  ASSERT_EQ(long254.size(), 254u);

  struct Case {
    std::string text;
    std::optional<std::string> host;
  };
  // A valid host comes back in lower case; other text gives nullopt and is not repaired. Labels
  // may hold letters, digits and inner hyphens, which rules out empty labels, underscores, a port,
  // brackets and non-ASCII letters. The NUL case needs its explicit length, or the string would be
  // just "a" and pass.
  const Case cases[] = {
      {"Updates.News.TEST", "updates.news.test"},
      {"localhost", "localhost"},
      {"127.0.0.1", "127.0.0.1"},
      {"a-b.test", "a-b.test"},
      {"", std::nullopt},
      {"a..b", std::nullopt},
      {".a", std::nullopt},
      {"a.", std::nullopt},
      {"-a.test", std::nullopt},
      {"a-.test", std::nullopt},
      {"a_b.test", std::nullopt},
      {"host:443", std::nullopt},
      {"[::1]", std::nullopt},
      {"b\u00FCcher.test", std::nullopt},
      {std::string("a\0b", 3), std::nullopt},
      {label63 + ".test", label63 + ".test"},
      {label64 + ".test", std::nullopt},
      {long253, long253},
      {long254, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(connections::bare_host(c.text), c.host) << c.text;
}

TEST(Connections, ByteTextIsBinaryAndRoundsDown) {
  // Units are steps of 1024 and fractions are cut, so 2047 is still 1 KB and 2'097'151, just under
  // 2 MB, reads 1.9 MB. Negative counts read as zero, and MB is the largest unit. For the largest
  // count, 2^63 - 1 divided by 2^20 is 8796093022207; with the product saturated, the tenths digit
  // is that number's last digit, 7.
  const std::pair<std::int64_t, std::string> cases[] = {
      {-5, "0 bytes"},
      {0, "0 bytes"},
      {1, "1 byte"},
      {2, "2 bytes"},
      {1023, "1023 bytes"},
      {1024, "1 KB"},
      {2047, "1 KB"},
      {1'048'575, "1023 KB"},
      {1'048'576, "1.0 MB"},
      {1'572'864, "1.5 MB"},
      {2'097'151, "1.9 MB"},
      // n * 10 saturates, so the decimal of the largest count comes from 2^63 - 1.
      {std::numeric_limits<std::int64_t>::max(), "8796093022207.7 MB"},
  };
  for (const auto& [bytes, text] : cases) EXPECT_EQ(connections::byte_text(bytes), text) << bytes;
}

namespace {

// An outcome exists only inside the Ended state, so done and failed below both go through this
// wrapper.
vi::ConnectionState ended(vi::ConnectionOutcome outcome) {
  return vi::ConnectionState{vi::ConnectionState::Ended{std::move(outcome)}};
}
vi::ConnectionState done(std::optional<std::uint16_t> status) {
  return ended(vi::ConnectionOutcome{vi::ConnectionOutcome::Done{status}});
}
vi::ConnectionState failed(vi::ConnectionFailure failure) {
  return ended(vi::ConnectionOutcome{vi::ConnectionOutcome::Failed{failure}});
}

// Only the state, host and byte counts vary between tests. The kind id is fixed at "update-check",
// which is the name a row shows when no kind is passed along.
vi::ConnectionRecord record(vi::ConnectionState state, std::string host = "updates.test",
                            std::optional<std::int64_t> sent = std::nullopt,
                            std::optional<std::int64_t> received = std::nullopt) {
  return vi::ConnectionRecord{1, "update-check", std::move(host), 100, std::nullopt, std::move(state), sent, received};
}

}  // namespace

TEST(Connections, OutcomeToneAndDetailByState) {
  struct Case {
    vi::ConnectionState state;
    std::string outcome;
    vi::ConnectionTone tone;
    std::optional<std::string> detail;
  };
  // A missing status or one from 100 to 399 counts as done, 400 to 599 shows its number, and a
  // status outside 100 to 599 is treated like an unexplained failure. Both sides of these borders
  // are listed: 99 and 100, 399 and 400, 599 and 600. Detail is set only for rows that read
  // Failed; numbered errors go without.
  const Case cases[] = {
      {vi::ConnectionState{vi::ConnectionState::Running{}}, "Running", vi::ConnectionTone::muted, std::nullopt},
      {vi::ConnectionState{vi::ConnectionState::Unfinished{}}, "Didn't finish", vi::ConnectionTone::muted,
       std::nullopt},
      {ended(vi::ConnectionOutcome{vi::ConnectionOutcome::Stopped{}}), "Stopped", vi::ConnectionTone::muted,
       std::nullopt},
      {done(std::nullopt), "Done", vi::ConnectionTone::ok, std::nullopt},
      {done(100), "Done", vi::ConnectionTone::ok, std::nullopt},
      {done(304), "Done", vi::ConnectionTone::ok, std::nullopt},
      {done(399), "Done", vi::ConnectionTone::ok, std::nullopt},
      {done(400), "Error 400", vi::ConnectionTone::danger, std::nullopt},
      {done(404), "Error 404", vi::ConnectionTone::danger, std::nullopt},
      {done(503), "Error 503", vi::ConnectionTone::danger, std::nullopt},
      {done(599), "Error 599", vi::ConnectionTone::danger, std::nullopt},
      {done(600), "Failed", vi::ConnectionTone::danger, "Another error"},
      {done(99), "Failed", vi::ConnectionTone::danger, "Another error"},
      {failed(vi::ConnectionFailure::offline), "Failed", vi::ConnectionTone::danger, "No connection"},
      {failed(vi::ConnectionFailure::timedOut), "Failed", vi::ConnectionTone::danger, "Timed out"},
      {failed(vi::ConnectionFailure::notPrivate), "Failed", vi::ConnectionTone::danger, "Certificate isn't valid"},
      {failed(vi::ConnectionFailure::other), "Failed", vi::ConnectionTone::danger, "Another error"},
  };
  for (const auto& c : cases) {
    // No kind is passed, because the outcome, tone and detail come from the record's state alone.
    auto words = connections::row_words(record(c.state), std::nullopt);
    EXPECT_EQ(words.outcome, c.outcome);
    EXPECT_EQ(words.tone, c.tone) << c.outcome;
    EXPECT_EQ(words.detail, c.detail) << c.outcome;
  }
}

TEST(Connections, LineAndSpokenSentence) {
  // Both kinds are copied, since a reference into the returned inventory could dangle once the
  // full expression ends.
  const auto check = connections::inventory()[0];
  const auto download = connections::inventory()[1];
  const vi::ConnectionState running{vi::ConnectionState::Running{}};
  const auto stopped = ended(vi::ConnectionOutcome{vi::ConnectionOutcome::Stopped{}});

  auto words = connections::row_words(record(running), check);
  EXPECT_EQ(words.name, "Update check");
  EXPECT_EQ(words.host, "updates.test");
  EXPECT_EQ(words.line, "Sends Velmora's version");
  // The spoken text joins name, host and outcome with commas and closes with a full stop; the line
  // follows as a sentence of its own.
  EXPECT_EQ(words.spoken, "Update check, updates.test, Running. Sends Velmora's version.");

  // Without a kind the record's id stands in for the name, and with no sizes either the line is
  // empty, so nothing follows the outcome.
  words = connections::row_words(record(running), std::nullopt);
  EXPECT_EQ(words.name, "update-check");
  EXPECT_EQ(words.line, "");
  EXPECT_EQ(words.spoken, "update-check, updates.test, Running.");

  // An empty host takes its comma with it, leaving no gap between name and outcome.
  words = connections::row_words(record(stopped, ""), check);
  EXPECT_EQ(words.spoken, "Update check, Stopped. Sends Velmora's version.");
  words = connections::row_words(record(stopped, ""), std::nullopt);
  EXPECT_EQ(words.spoken, "update-check, Stopped.");

  words = connections::row_words(record(failed(vi::ConnectionFailure::timedOut)), check);
  // The failure detail is spoken in lower case, as it continues the sentence after Failed.
  EXPECT_EQ(words.spoken, "Update check, updates.test, Failed, timed out. Sends Velmora's version.");

  words = connections::row_words(record(done(200), "updates.test", 312, 4096), check);
  // A middle dot separates the description from the sizes, with sent ahead of received.
  EXPECT_EQ(words.line, "Sends Velmora's version \u00B7 312 bytes sent, 4 KB received");

  words = connections::row_words(record(done(200), "updates.test", std::nullopt, 12'900'000), download);
  // Speech uses a full stop where the line has the dot, and a size that is not known is left out.
  // The figure is cut, not rounded: 12'900'000 * 10 / 1'048'576 is 123, which reads 12.3 MB.
  EXPECT_EQ(words.spoken, "Update download, updates.test, Done. Sends which version you download. 12.3 MB received.");

  words = connections::row_words(record(done(200), "updates.test", 1'572'864, std::nullopt), std::nullopt);
  // With no description in front, the line starts with the size and has no leading separator.
  EXPECT_EQ(words.line, "1.5 MB sent");
  EXPECT_EQ(words.spoken, "update-check, updates.test, Done. 1.5 MB sent.");
}

TEST(Connections, PruneKeepsThirtyDaysAndSaturates) {
  constexpr auto least = std::numeric_limits<std::int64_t>::min();
  // Thirty days are 30 * 24 * 60 * 60 * 1000 = 2'592'000'000 milliseconds, and the result is the
  // given time minus that. It may be negative, as the check for time 0 shows.
  EXPECT_EQ(connections::connections_prune_before(2'592'000'000), 0);
  EXPECT_EQ(connections::connections_prune_before(2'592'000'001), 1);
  EXPECT_EQ(connections::connections_prune_before(0), -2'592'000'000);
  // This is the earliest time whose subtraction still fits. For the earlier ones below, a plain
  // subtraction would overflow a signed integer, which is undefined, so the result stays at the
  // minimum.
  EXPECT_EQ(connections::connections_prune_before(least + 2'592'000'000), least);
  EXPECT_EQ(connections::connections_prune_before(least + 10), least);
  EXPECT_EQ(connections::connections_prune_before(least), least);
}
