/*
 * Tests the download list itself: the order of items, which state may follow which, throttling,
 * clearing, the check for missing files and the summary. The fixture starts downloads through a
 * saver, because an item and its id exist only once a destination is chosen. After that the tests
 * call Downloads directly with the id, so no bytes are written and the engine's reports are plain
 * calls in a chosen order.
 */
#include <gtest/gtest.h>

#include "shell/base/Clock.hpp"
#include "shell/base/LogRecorder.hpp"
#include "shell/base/tests/TemporaryFolder.hpp"
#include "shell/downloads/DownloadSaver.hpp"
#include "shell/downloads/Downloads.hpp"
#include "shell/downloads/tests/FakeEngineDownload.hpp"

namespace velmora::downloads {
namespace {

using namespace std::chrono_literals;
using testing::FakeEngineDownload;

class DownloadsTest : public ::testing::Test {
 protected:
  // Starts a download named `name` and answers its id.
  int startOne(const std::string& name, std::optional<std::int64_t> expected = std::nullopt) {
    // Each record is allocated separately because the fake keeps a reference to it; records stored
    // directly in the vector would move when it grows.
    engines.push_back(std::make_unique<FakeEngineDownload::Shared>());
    auto saver = downloads.add(std::make_unique<FakeEngineDownload>(*engines.back()), std::nullopt);
    savers.push_back(saver);
    // -1 is how the engine side says that the length is unknown.
    EXPECT_TRUE(saver->chooseDestination(name, std::nullopt, expected.value_or(-1)));
    return *saver->id();
  }
  // The reference points into the current list, so it should be used at once and not kept across a
  // call that changes the downloads. An unknown id throws, which fails the test.
  const DownloadItem& item(int id) const {
    for (const auto& each : downloads.items().peek()) {
      if (each.id == id) return each;
    }
    throw std::out_of_range("no item");
  }

  base::testing::TemporaryFolder folder;
  base::ManualClock clock;
  Downloads downloads{folder.path(), clock};
  std::vector<std::unique_ptr<FakeEngineDownload::Shared>> engines;
  std::vector<std::shared_ptr<DownloadSaver>> savers;
  log::LogRecorder recorder;
};

TEST_F(DownloadsTest, NewestFirstWithIdsInStartOrderAnnounced) {
  std::vector<std::string> announced;
  downloads.setOnAnnounce([&](const std::string& text) { announced.push_back(text); });
  EXPECT_EQ(startOne("a.txt"), 1);
  EXPECT_EQ(startOne("b.txt"), 2);
  EXPECT_EQ(downloads.items().peek()[0].name, "b.txt");
  EXPECT_EQ(announced, (std::vector<std::string>{"Downloading a.txt", "Downloading b.txt"}));
  EXPECT_EQ(recorder.messages("downloads"), (std::vector<std::string>{"Started a download", "Started a download"}));
}

// The time is passed in with each report, so the steps need no clock. The throttle counts from the
// last report that was applied: 100 ms after it is too early, 300 ms is enough.
TEST_F(DownloadsTest, ProgressIsThrottledPerItemAndUnchangedCountsNeverApply) {
  const int id = startOne("a.txt");
  struct Step {
    std::chrono::milliseconds at;
    std::uint64_t received;
    std::uint64_t shown;
  };
  // 0 ms applies; 100 ms is dropped; 300 ms applies; same counts at 600 ms are not applied and do
  // not reset the throttle, so 700 ms applies.
  const Step steps[] = {{0ms, 10, 10}, {100ms, 20, 10}, {300ms, 30, 30}, {600ms, 30, 30}, {700ms, 40, 40}};
  for (const Step& step : steps) {
    downloads.progress(id, step.received, 100, step.at);
    EXPECT_EQ(item(id).received, step.shown) << step.at.count();
  }
}

// Each case starts a new download and sends it one or two events. A failure after a stop or a
// finish changes nothing, and neither does a stop after a failure, but a finish after a stop still
// turns the item to finished.
TEST_F(DownloadsTest, StateTable) {
  struct Case {
    const char* event;
    std::function<void(Downloads&, int)> run;
    DownloadState after;
  };
  const Case cases[] = {
      {"finish", [](Downloads& d, int id) { d.finish(id, 7); }, DownloadState::finished},
      {"fail", [](Downloads& d, int id) { d.fail(id, "NSURLErrorDomain", -1005); }, DownloadState::failed},
      {"stop", [](Downloads& d, int id) { d.stop(id); }, DownloadState::stopped},
      {"stop then fail",
       [](Downloads& d, int id) {
         d.stop(id);
         d.fail(id, "NSURLErrorDomain", -999);
       },
       DownloadState::stopped},
      {"finish then fail",
       [](Downloads& d, int id) {
         d.finish(id, 7);
         d.fail(id, "NSURLErrorDomain", -1005);
       },
       DownloadState::finished},
      {"stop then finish",
       [](Downloads& d, int id) {
         d.stop(id);
         d.finish(id, 7);
       },
       DownloadState::finished},
      {"fail then stop",
       [](Downloads& d, int id) {
         d.fail(id, "NSURLErrorDomain", -1005);
         d.stop(id);
       },
       DownloadState::failed},
  };
  for (const Case& c : cases) {
    const int id = startOne("a.txt");
    c.run(downloads, id);
    // The list keeps the items of earlier rounds, so the item is found by its id.
    EXPECT_EQ(item(id).state, c.after) << c.event;
    // 100 s is far past the throttle, so only the ended state can be what keeps this count out.
    downloads.progress(id, 1234, std::nullopt, 100s);
    EXPECT_NE(item(id).received, 1234u) << c.event;
  }
}

// A stop ends the item at once, but its task stays until the engine reports. Clearing in between
// removes the item and leaves the task; the late report then drops the task and must not bring the
// item back.
TEST_F(DownloadsTest, ReportsForClearedItemsOnlyDropBookkeeping) {
  const int id = startOne("a.txt");
  downloads.stop(id);
  downloads.clear();
  EXPECT_TRUE(downloads.items().peek().empty());
  EXPECT_EQ(downloads.taskCount(), 1u);
  downloads.fail(id, "NSURLErrorDomain", -999);
  EXPECT_EQ(downloads.taskCount(), 0u);
  EXPECT_TRUE(downloads.items().peek().empty());
}

// One item of each ended kind, finished, failed and stopped, is cleared from between the running
// ones. What remains is still newest first, so d comes before b.
TEST_F(DownloadsTest, ClearKeepsRunningItemsInOrder) {
  const int a = startOne("a.txt");
  const int b = startOne("b.txt");
  const int c = startOne("c.txt");
  const int d = startOne("d.txt");
  const int e = startOne("e.txt");
  downloads.finish(a, 1);
  downloads.fail(c, "x", 1);
  downloads.stop(e);
  downloads.clear();
  const auto& items = downloads.items().peek();
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].id, d);
  EXPECT_EQ(items[1].id, b);
}

// Missing is not final: the check works in both directions, so a file that comes back makes its
// item finished again.
TEST_F(DownloadsTest, CheckFilesMovesBetweenFinishedAndMissing) {
  const int id = startOne("a.txt");
  downloads.finish(id, 0);
  bool present = false;
  const auto exists = [&](const std::filesystem::path&) { return present; };
  downloads.checkFiles(exists);
  EXPECT_EQ(item(id).state, DownloadState::missing);
  present = true;
  downloads.checkFiles(exists);
  EXPECT_EQ(item(id).state, DownloadState::finished);
}

TEST_F(DownloadsTest, SummaryCountsRunningDownloads) {
  // With nothing running there is no figure, and the label is the bare word.
  EXPECT_EQ(downloads.summary(), (velmora_interface::DownloadsSummary{std::nullopt, "Downloads"}));
  const int id = startOne("a.txt", 200);
  downloads.progress(id, 50, 200, 0s);
  const auto summary = downloads.summary();
  EXPECT_TRUE(summary.figure.has_value());
  EXPECT_NE(summary.label, "Downloads");
}

}  // namespace
}  // namespace velmora::downloads
