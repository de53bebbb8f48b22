/*
 * Calls the exported connection entries with encoded arguments and checks the decoded answers.
 * takeResult decodes and releases each buffer, so the tests compare plain values. One status
 * serves several calls within a test; the prune entry returns a number directly and needs no
 * release.
 */
#include <gtest/gtest.h>

#include <limits>

#include "core/interface/BufferMemory.hpp"
#include "core/interface/tests/EntryResult.hpp"
#include "interface/abi/CoreAbi.hpp"
#include "interface/types/AllTypes.hpp"

namespace vi = velmora_interface;
using velmora_core::exporting::makeBuffer;

TEST(ConnectionExports, InventoryListsBothKindsInOrder) {
  CoreCallStatus status{};
  auto kinds =
      velmora_test::takeResult<std::vector<vi::ConnectionKind>>(vi::velmora_core_call_connection_inventory(&status));
  ASSERT_EQ(status.code, 0);
  ASSERT_EQ(kinds.size(), 2u);
  EXPECT_EQ(kinds[0].id, "update-check");
  EXPECT_EQ(kinds[1].id, "update-download");
  EXPECT_EQ(kinds[1].sends, "Sends which version you download");
}

TEST(ConnectionExports, BareHostAnswersLowerCasedHostOrNone) {
  CoreCallStatus status{};
  auto host = velmora_test::takeResult<std::optional<std::string>>(
      vi::velmora_core_call_connection_bare_host(makeBuffer(std::string_view("Updates.News.TEST")), &status));
  ASSERT_EQ(status.code, 0);
  EXPECT_EQ(host, std::optional<std::string>("updates.news.test"));

  // A host with a port is not a bare host. The answer is an empty optional with code 0, not an
  // error.
  auto none = velmora_test::takeResult<std::optional<std::string>>(
      vi::velmora_core_call_connection_bare_host(makeBuffer(std::string_view("host:443")), &status));
  ASSERT_EQ(status.code, 0);
  EXPECT_EQ(none, std::nullopt);
}

TEST(ConnectionExports, RowWordsAndPruneCutOff) {
  vi::ConnectionRecord record{7,
                              "update-check",
                              "updates.test",
                              1,
                              2,
                              vi::ConnectionState{vi::ConnectionState::Ended{vi::ConnectionOutcome{
                                  vi::ConnectionOutcome::Failed{vi::ConnectionFailure::timedOut}}}},
                              std::nullopt,
                              std::nullopt};
  CoreCallStatus status{};
  // The optional kind is left empty, so the words fall back to the record's own id,
  // "update-check".
  auto words = velmora_test::takeResult<vi::ConnectionRowWords>(vi::velmora_core_call_connection_row_words(
      makeBuffer(vi::encode(record)), makeBuffer(vi::encode(std::optional<vi::ConnectionKind>())), &status));
  ASSERT_EQ(status.code, 0);
  EXPECT_EQ(words.spoken, "update-check, updates.test, Failed, timed out.");
  EXPECT_EQ(words.tone, vi::ConnectionTone::danger);

  // The cut-off lies 2592000000 below the argument, so that value gives 0. From the minimum plus 5
  // the subtraction would overflow, and the answer stays at the smallest 64-bit value instead.
  EXPECT_EQ(vi::velmora_core_call_connections_prune_before(2592000000, &status), 0);
  EXPECT_EQ(vi::velmora_core_call_connections_prune_before(std::numeric_limits<std::int64_t>::min() + 5, &status),
            std::numeric_limits<std::int64_t>::min());
  EXPECT_EQ(status.code, 0);
}
