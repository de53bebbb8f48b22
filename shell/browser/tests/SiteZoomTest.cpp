/*
 * Checks the zoom levels kept per site: an in-memory map that follows each change at once, with a
 * store behind it that is read once by `load` and written as levels change. A level close enough
 * to actual size means no level, so setting it removes the site from both. The first tests use a
 * fake store to see the exact writes and to delay the read; the later ones use the real storage,
 * open and closed. A store that can't be read leaves the model working from memory alone.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "shell/base/Completion.hpp"
#include "shell/base/LogRecorder.hpp"
#include "shell/base/Tracker.hpp"
#include "shell/base/tests/MainLoopTurns.hpp"
#include "shell/browser/SiteZoom.hpp"
#include "shell/storage/tests/StorageTestSupport.hpp"

namespace velmora::browser {
namespace {

using Strings = std::vector<std::string>;
using velmora::testing::at;
using velmora::testing::run;

constexpr auto siteA = "https://a.example";
constexpr auto siteB = "https://b.example";

// A zoom store in memory that records its writes in order; with `held`, the read waits for `gate`.
class FakeZoomStore final : public ZoomStoring {
 public:
  // An empty map stands for an open store without levels, while no value at all stands for a store
  // that is closed.
  std::optional<SiteZooms> stored = SiteZooms{};
  bool held = false;
  base::Completion gate;
  Strings writes;

  base::Task<std::optional<SiteZooms>> siteZooms() override {
    if (held) co_await gate;
    co_return stored;
  }
  void setSiteZoom(std::string site, double level, StorageDate) override {
    // Five characters are enough to tell the levels apart: 1.25 prints as "1.250000" and is
    // recorded as "1.250".
    writes.push_back("set " + site + " " + std::to_string(level).substr(0, 5));
  }
  void removeSiteZoom(std::string site) override { writes.push_back("remove " + site); }
};

TEST(SiteZoomTest, SettingALevelChangesMemoryAndStoreOnlyWhenItMeansSomethingNew) {
  struct Case {
    const char* name;
    SiteZooms before;
    double level;
    SiteZooms after;
    Strings writes;
  };
  // 1.0009 and 0.9991 are both 0.0009 away from 1.0 and count as actual size, while 1.002 is 0.002
  // away and is kept as a level.
  const std::vector<Case> cases{
      {"actual size for a site without a level", {}, 1.0, {}, {}},
      {"near actual size for a site without a level", {}, 1.0009, {}, {}},
      {"a new level", {}, 1.25, {{siteA, 1.25}}, {"set https://a.example 1.250"}},
      {"the level it has", {{siteA, 1.25}}, 1.25, {{siteA, 1.25}}, {}},
      {"another level", {{siteA, 1.25}}, 0.9, {{siteA, 0.9}}, {"set https://a.example 0.900"}},
      {"actual size for a site with a level", {{siteA, 1.25}}, 1.0, {}, {"remove https://a.example"}},
      {"just under 0.001 away from actual size", {{siteA, 1.25}}, 0.9991, {}, {"remove https://a.example"}},
      {"0.001 away from actual size counts as a level", {}, 1.002, {{siteA, 1.002}}, {"set https://a.example 1.002"}},
      {"another site keeps its level",
       {{siteB, 1.5}},
       1.1,
       {{siteA, 1.1}, {siteB, 1.5}},
       {"set https://a.example 1.100"}},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.name);
    FakeZoomStore store;
    SiteZoom zoom(&store);
    // The starting levels come from the store, so they were never written.
    store.stored = each.before;
    run(zoom.load());
    int changes = 0;
    // The tracker runs its body once when it is made, and reading `levels()` there is what makes
    // it run again on a change. So 1 means nothing changed and 2 means one change.
    base::Tracker tracker([&] {
      zoom.levels();
      ++changes;
    });
    zoom.setLevel(siteA, each.level, at(1'000));
    // The tracker's second run comes on a later turn of the main loop, so the count is right only
    // after the pending turns.
    base::testing::runPendingTurns();
    EXPECT_EQ(zoom.levels(), each.after);
    EXPECT_EQ(store.writes, each.writes);
    EXPECT_EQ(changes, each.after == each.before ? 1 : 2);
  }
}

TEST(SiteZoomTest, TheLoadMergesStoredLevelsUnderThoseSetWhileItRan) {
  FakeZoomStore store;
  store.stored = SiteZooms{{siteA, 1.5}, {siteB, 0.8}, {"https://c.example", 1.1}};
  store.held = true;
  SiteZoom zoom(&store);
  bool loaded = false;
  // The coroutine reads its captures through this lambda object, so the lambda needs a name and
  // has to outlive the load.
  auto loading = [&]() -> base::Task<void> {
    co_await zoom.load();
    loaded = true;
  };
  base::spawn(loading());
  base::testing::runPendingTurns();
  ASSERT_FALSE(loaded);
  // The user zooms two sites before the stored levels arrive: one to a new level, one back to
  // actual size.
  zoom.setLevel(siteA, 1.25, at(1'000));
  zoom.setLevel(siteB, 1.2, at(2'000));
  // Going back to actual size has to be remembered as a change, although it leaves no level in
  // memory. Otherwise the load would bring back the stored 0.8.
  zoom.setLevel(siteB, 1.0, at(3'000));
  store.gate.finish();
  ASSERT_TRUE(base::testing::turnUntil([&] { return loaded; })) << "the zooms never loaded";
  EXPECT_FALSE(zoom.isClosed());
  // Site a keeps the 1.25 set during the load over the stored 1.5, site b stays removed, and only
  // the untouched third site takes its stored level.
  EXPECT_EQ(zoom.levels(), (SiteZooms{{siteA, 1.25}, {"https://c.example", 1.1}}));
  EXPECT_EQ(store.writes,
            (Strings{"set https://a.example 1.250", "set https://b.example 1.200", "remove https://b.example"}));
}

TEST(SiteZoomTest, AClosedStoreKeepsEveryChangeInMemoryAndWritesNothing) {
  FakeZoomStore store;
  store.stored = std::nullopt;
  SiteZoom zoom(&store);
  run(zoom.load());
  EXPECT_TRUE(zoom.isClosed());
  zoom.setLevel(siteA, 1.25, at(0));
  zoom.setLevel(siteB, 0.75, at(0));
  zoom.setLevel(siteB, 1.0, at(0));
  EXPECT_EQ(zoom.levels(), (SiteZooms{{siteA, 1.25}}));
  EXPECT_EQ(zoom.level(siteA), 1.25);
  EXPECT_EQ(zoom.level(siteB), std::nullopt);
  EXPECT_TRUE(store.writes.empty());

  // Having no store at all is a different case from a closed one: levels live in memory and
  // `isClosed` stays false.
  SiteZoom memoryOnly(nullptr);
  run(memoryOnly.load());
  memoryOnly.setLevel(siteA, 1.1, at(0));
  EXPECT_FALSE(memoryOnly.isClosed());
  EXPECT_EQ(memoryOnly.levels(), (SiteZooms{{siteA, 1.1}}));
}

TEST(SiteZoomTest, LevelsReachTheEncryptedStoreInTheOrderTheyWereSet) {
  auto storage = velmora::testing::storageInMemory();
  {
    // The first model is destroyed at the end of this block, right after its last change. Its
    // writes must still reach the store without it.
    SiteZoom zoom(storage.get());
    run(zoom.load());
    zoom.setLevel(siteA, 1.25, at(1'000));
    zoom.setLevel(siteB, 0.75, at(1'000));
    zoom.setLevel(siteA, 1.5, at(2'000));
    zoom.setLevel(siteB, 1.0, at(3'000));
  }
  // A later model over the same store (as the next run) reads what the queued writes left.
  SiteZoom next(storage.get());
  run(next.load());
  EXPECT_FALSE(next.isClosed());
  // Site a ends on the later of its two levels and site b was removed, so any change in the order
  // of the writes would show here.
  EXPECT_EQ(next.levels(), (SiteZooms{{siteA, 1.5}}));
}

TEST(SiteZoomTest, AStoreThatDidNotOpenMakesTheModelClosedWithoutALogLine) {
  auto storage = velmora::testing::closedStorage();
  log::LogRecorder recorder;
  SiteZoom zoom(storage.get());
  run(zoom.load());
  EXPECT_TRUE(zoom.isClosed());
  zoom.setLevel(siteA, 1.25, at(0));
  zoom.setLevel(siteA, 1.0, at(0));
  zoom.setLevel(siteB, 2.0, at(0));
  // Gives a log line that arrives late the chance to show up before the check that there is none.
  base::testing::runPendingTurns();
  EXPECT_EQ(zoom.levels(), (SiteZooms{{siteB, 2.0}}));
  EXPECT_TRUE(velmora::testing::storageLines(recorder).empty());
}

TEST(SiteZoomTest, AWriteTheStoreRefusesIsLoggedAndTheLevelStaysInMemory) {
  auto storage = velmora::testing::storageInMemory();
  log::LogRecorder recorder;
  SiteZoom zoom(storage.get());
  run(zoom.load());
  // The store keeps only positive levels, so this write fails on the storage queue.
  zoom.setLevel(siteA, -1.0, at(1'000));
  zoom.setLevel(siteB, 1.5, at(2'000));
  // A read queued after the writes sees what they left.
  auto stored = run(storage->siteZooms());
  ASSERT_TRUE(stored);
  // The refused write doesn't hold up the one queued behind it.
  EXPECT_EQ(*stored, (SiteZooms{{siteB, 1.5}}));
  // Memory keeps the refused level, so for this site it differs from the store until another level
  // is set or the store is read again.
  EXPECT_EQ(zoom.levels(), (SiteZooms{{siteA, -1.0}, {siteB, 1.5}}));
  const auto lines = velmora::testing::storageLines(recorder);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_TRUE(lines[0].starts_with("storage: a zoom level wasn't saved: ")) << lines[0];
}

}  // namespace
}  // namespace velmora::browser
