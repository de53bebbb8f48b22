/*
 * Checks the remembered answers to site permission requests and the log of connections, each test
 * on its own store in memory. An answer is kept per site and kind until a later one replaces it or
 * it is forgotten. A connection starts as running, then is ended once with an outcome or marked
 * unfinished, and is read back newest first up to a limit. Some tests use SQL directly, to fill
 * the table quickly, to read a stored word or to see what the table refuses.
 */
#include "core/store/tests/StoreTestSupport.hpp"

namespace velmora_store {
namespace {

using connections::Failure;
using connections::Outcome;
using connections::State;
using site_permissions::SiteAnswer;
using site_permissions::SiteKind;

TEST(SitePermissions, ALaterAnswerReplacesTheEarlierOneForItsKindOnly) {
  auto s = testing::memoryStore();
  ASSERT_TRUE(
      s.remember_permission("https://a.example", {SiteKind::microphone, SiteKind::camera}, SiteAnswer::deny, 1));
  ASSERT_TRUE(s.remember_permission("https://a.example", {SiteKind::camera}, SiteAnswer::allow, 2));
  // An empty list of kinds is accepted and writes nothing, which is why only the two rows of
  // a.example are counted below.
  ASSERT_TRUE(s.remember_permission("https://b.example", {}, SiteAnswer::allow, 2));
  // The rows come back with camera first, although microphone was given first.
  EXPECT_EQ(*s.remembered_permissions("https://a.example"),
            (std::vector<site_permissions::RememberedRow>{{SiteKind::camera, SiteAnswer::allow},
                                                          {SiteKind::microphone, SiteAnswer::deny}}));
  EXPECT_EQ(s.saved_permissions()->size(), 2u);
  // The answer tells whether a row was there to remove, so the same call gives false the second
  // time.
  EXPECT_TRUE(*s.forget_permission("https://a.example", SiteKind::camera));
  EXPECT_FALSE(*s.forget_permission("https://a.example", SiteKind::camera));
  EXPECT_EQ(*s.saved_permissions(),
            (std::vector<site_permissions::SavedRow>{{"https://a.example", SiteKind::microphone, SiteAnswer::deny}}));
}

TEST(ConnectionsLog, EndingWritesTheOutcomeOnceAndClampsByteCounts) {
  auto s = testing::memoryStore();
  const auto done = *s.start_connection("update-feed", "a.example", 10);
  const auto failed = *s.start_connection("update-feed", "b.example", 11);
  // A byte count below zero is stored as 0, so -5 and 7 are read back as 0 and 7.
  EXPECT_TRUE(*s.end_connection(done, {Outcome::Done{std::nullopt}}, -5, 7, 20));
  // A connection that has already ended keeps its first outcome and end time; the call answers
  // false and is not an error.
  EXPECT_FALSE(*s.end_connection(done, {Outcome::Stopped{}}, std::nullopt, std::nullopt, 21));
  EXPECT_TRUE(*s.end_connection(failed, {Outcome::Failed{Failure::timedOut}}, std::nullopt, std::nullopt, 22));
  // An id that was never given out also answers false.
  EXPECT_FALSE(*s.end_connection(999, {Outcome::Stopped{}}, std::nullopt, std::nullopt, 22));
  auto page = s.connections(0, 2000);
  ASSERT_TRUE(page);
  ASSERT_EQ(page->rows.size(), 2u);
  // The connection started at 10 comes second, after the one started at 11.
  EXPECT_EQ(page->rows[1],
            (connections::ConnectionRow{done, "update-feed", "a.example", 10, 20,
                                        State{State::Ended{Outcome{Outcome::Done{std::nullopt}}}}, 0, 7}));
  EXPECT_EQ(page->rows[0].state, (State{State::Ended{Outcome{Outcome::Failed{Failure::timedOut}}}}));
  // Reads the column itself, since the row type shows only the enum value and not the word stored
  // for it.
  auto st = s.connection().prepare("SELECT failure FROM connections WHERE id = ?1");
  (void)(*st)->bind(1, failed);
  (void)(*st)->step();
  EXPECT_EQ(*(*st)->text(0), "timed-out");
}

TEST(ConnectionsLog, UnfinishedMarksOnlyRowsStartedBeforeTheTime) {
  auto s = testing::memoryStore();
  (void)s.start_connection("k", "a.example", 10);
  const auto later = *s.start_connection("k", "a.example", 20);
  // The bound is strict: the row started at 10 is marked, and the one started at exactly 20 goes
  // on running.
  EXPECT_EQ(*s.end_unfinished(20), 1u);
  auto page = s.connections(0, 10);
  EXPECT_EQ(page->rows[0].id, later);
  EXPECT_EQ(page->rows[0].state, State{State::Running{}});
  EXPECT_EQ(page->rows[1].state, State{State::Unfinished{}});
  EXPECT_EQ(*s.prune_connections(20), 1u);
}

TEST(ConnectionsLog, ALimitedReadSaysWhetherOlderRowsWereLeftOutNewestIdFirst) {
  auto s = testing::memoryStore();
  // All 2001 rows start at the same time, 5, so only the id can decide their order.
  ASSERT_TRUE(s.connection().executeBatch(
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2001) "
      "INSERT INTO connections (kind, host, started_ms, outcome) SELECT 'k', 'h', 5, 'running' FROM n;"));
  auto page = s.connections(0, 2000);
  ASSERT_EQ(page->rows.size(), 2000u);
  // With 2001 rows and a limit of 2000, the row with id 1 is the one left out.
  EXPECT_TRUE(page->older_left_out);
  EXPECT_EQ(page->rows[0].id, 2001);
  // Exactly 2000 rows remain, so the page is full but nothing older exists. A full page alone must
  // not set the flag.
  ASSERT_TRUE(s.connection().executeBatch("DELETE FROM connections WHERE id = 1"));
  EXPECT_FALSE(s.connections(0, 2000)->older_left_out);
}

TEST(ConnectionsLog, TheTableRefusesRowsWhoseWordsDoNotFit) {
  // The first row is done and yet names a failure. The second starts as running and becomes
  // unfinished with no end time, which both the table and the reader accept.
  const char* rows[] = {
      "INSERT INTO connections (kind, host, started_ms, ended_ms, outcome, failure) VALUES ('k', 'h', 1, 2, 'done', "
      "'other')",
      "INSERT INTO connections (kind, host, started_ms, outcome, failure) VALUES ('k', 'h', 1, 'running', NULL); "
      "UPDATE connections SET outcome = 'unfinished'",
  };
  {
    auto s = testing::memoryStore();
    EXPECT_FALSE(s.connection().executeBatch(rows[0]));  // the table's checks refuse it already
  }
  auto s = testing::memoryStore();
  ASSERT_TRUE(s.connection().executeBatch(rows[1]));
  EXPECT_TRUE(s.connections(0, 10));
  // Words the table admits but the reader does not know cannot be written: the checks hold.
  EXPECT_FALSE(s.connection().executeBatch("UPDATE connections SET outcome = 'gone'"));
}

}  // namespace
}  // namespace velmora_store
