/*
 * Runs prune, clear and remove against the fake store and checks the three effects each may have:
 * a raised generation, a call to onClear and a log line. The generation is what tells others that
 * stored history changed, so failed edits must leave it alone. A table covers the outcomes, and a
 * separate test covers a failed removal.
 */
#include <gtest/gtest.h>

#include "shell/base/LogRecorder.hpp"
#include "shell/history/HistoryEdits.hpp"
#include "shell/history/tests/FakeHistoryStore.hpp"

namespace velmora::history {
namespace {

using testing::FakeHistoryStore;

struct HistoryEditsTest : ::testing::Test {
  FakeHistoryStore store;
  base::ManualClock clock;
  HistoryEdits edits{store, clock};
  log::LogRecorder recorder;
  int clears = 0;
  void SetUp() override {
    edits.onClear = [this] { ++clears; };
  }
};

TEST_F(HistoryEditsTest, RaisesTheGenerationAsEachEditSays) {
  enum class Edit { prune, clear, remove };
  struct Case {
    Edit edit;
    StorageAnswer<std::uint64_t> count;
    std::int64_t generation;
    int clears;
    std::vector<std::string> lines;
  };
  // A prune that deletes nothing leaves the generation at 0, while a clear raises it even for zero
  // visits. On a closed store the prune stays silent but the clear logs. Durations read 0 ms
  // because the manual clock is not advanced.
  const Case cases[] = {
      {Edit::prune, 0, 0, 0, {"history: pruned 0 visits in 0 ms"}},
      {Edit::prune, 3, 1, 0, {"history: pruned 3 visits in 0 ms"}},
      {Edit::prune, std::unexpected(StorageFailure::closed()), 0, 0, {}},
      {Edit::clear, 0, 1, 1, {"history: cleared 0 visits in 0 ms"}},
      {Edit::clear, std::unexpected(StorageFailure::closed()), 0, 0, {"history: clearing failed: storage is closed"}},
      {Edit::remove, 0, 1, 0, {"history: removed a page"}},
  };
  for (const auto& c : cases) {
    // The rows share one fixture, so what an earlier row left behind is reset first.
    edits.generation.set(0);
    clears = 0;
    recorder.clear();
    store.countAnswer = c.count;
    // Removal has no count to report, so its answer takes over only the success or the error of
    // the row.
    store.removeAnswer = c.count ? StorageAnswer<void>{} : std::unexpected(c.count.error());
    switch (c.edit) {
      case Edit::prune:
        base::runUntilDone(edits.prune(dateFromMilliseconds(5)));
        break;
      case Edit::clear:
        base::runUntilDone(edits.clear(std::nullopt));
        break;
      case Edit::remove:
        base::runUntilDone(edits.remove("https://secret.example/"));
        break;
    }
    EXPECT_EQ(edits.generation.peek(), c.generation);
    EXPECT_EQ(clears, c.clears);
    EXPECT_EQ(recorder.messages("history"), c.lines);
  }
}

TEST_F(HistoryEditsTest, AFailedRemovalLogsWithoutTheAddress) {
  store.removeAnswer = std::unexpected(StorageFailure::closed());
  base::runUntilDone(edits.remove("https://secret.example/"));
  EXPECT_EQ(recorder.messages("history"),
            std::vector<std::string>{"history: a page wasn't removed: storage is closed"});
  EXPECT_EQ(edits.generation.peek(), 0);
}

}  // namespace
}  // namespace velmora::history
