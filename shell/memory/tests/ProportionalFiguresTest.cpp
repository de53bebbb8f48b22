#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "shell/memory/ProcessCounters.hpp"
#include "shell/memory/ProportionalFigures.hpp"

namespace velmora::memory {
namespace {

using std::chrono::milliseconds;
constexpr std::uint64_t MiB = 1ull << 20;

TEST(ProportionalFiguresTest, DecidesWhenAProcessIsReadInFull) {
  const auto t0 = std::chrono::steady_clock::time_point{} + std::chrono::hours(1);
  const ProportionalPolicy policy{.maxAge = milliseconds(5000),
                                  .shmemTolerance = MiB,
                                  .shmemFraction = 1.0 / 16,
                                  .boundedMaxAge = milliseconds(50000)};
  const ProportionalFigure last{100 * MiB, {80 * MiB, 10 * MiB, 0}, t0};
  // A web process: half of 8 MiB of buffers shared with the browser is its share, so other
  // processes could move its figure by 4 MiB at most, within a sixteenth of it.
  const ProportionalFigure bounded{100 * MiB, {90 * MiB, 8 * MiB, 0}, t0, 0.5};
  // The same, but 3 MiB of its own memory was shared with a process it forked.
  const ProportionalFigure forked{100 * MiB, {90 * MiB, 8 * MiB, 0}, t0, 0.5, 3 * MiB};
  // The same, with 7 MiB shared with its child: more than the tolerance on its own.
  const ProportionalFigure forkedMore{100 * MiB, {90 * MiB, 8 * MiB, 0}, t0, 0.5, 7 * MiB};
  // A quarter of its 16 MiB of shared memory was its share.
  const ProportionalFigure quarter{100 * MiB, {90 * MiB, 16 * MiB, 0}, t0, 0.25};
  // A small process: a sixteenth of its figure is less than the least tolerance.
  const ProportionalFigure small{8 * MiB, {6 * MiB, 2 * MiB, 0}, t0};
  struct Case {
    const char* what;
    std::optional<ProportionalFigure> last;
    std::optional<ProcessCounters> now;
    milliseconds later;
    bool due;
    // How much shared memory the other processes mapped or let go of since the reading.
    std::uint64_t othersMoved = 64 * MiB;
  };
  const Case cases[] = {
      {"never read", std::nullopt, ProcessCounters{1, 1, 1}, milliseconds(0), true},
      {"no counters now", last, std::nullopt, milliseconds(10), true},
      {"nothing moved", last, last.counters, milliseconds(1000), false},
      {"its own memory grew", last, ProcessCounters{200 * MiB, 10 * MiB, 0}, milliseconds(1000), false},
      {"shared memory moved a little", last, ProcessCounters{80 * MiB, 10 * MiB + MiB, 0}, milliseconds(1000), false},
      {"shared memory grew by less than a sixteenth of the figure", last, ProcessCounters{80 * MiB, 16 * MiB, 0},
       milliseconds(1000), false},
      {"shared memory grew by more", last, ProcessCounters{80 * MiB, 17 * MiB, 0}, milliseconds(1000), true},
      {"shared memory shrank by more", last, ProcessCounters{80 * MiB, 3 * MiB, 0}, milliseconds(1000), true},
      {"a small process's shared memory moved by the least tolerance", small, ProcessCounters{6 * MiB, 3 * MiB, 0},
       milliseconds(1000), false},
      {"a small process's shared memory moved by more", small, ProcessCounters{6 * MiB, 3 * MiB + 1, 0},
       milliseconds(1000), true},
      {"just under the age", last, last.counters, milliseconds(4999), false},
      {"old", last, last.counters, milliseconds(5000), true},
      {"old, but others could not move it beyond the tolerance", bounded, bounded.counters, milliseconds(5000), false},
      {"old, with more shared memory since", bounded, ProcessCounters{90 * MiB, 14 * MiB, 0}, milliseconds(5000), true},
      {"old, and sharing its own memory with a child", forked, forked.counters, milliseconds(5000), true},
      {"past the age of every figure", bounded, bounded.counters, milliseconds(50000), true},
      {"old, but no other process moved shared memory since", last, last.counters, milliseconds(5000), false, 0},
      // Its whole 10 MiB of shared memory could have moved, but the others moved too little to.
      {"old, the others moved less than the tolerance", last, last.counters, milliseconds(5000), false, 6 * MiB},
      {"old, the others moved more than the tolerance", last, last.counters, milliseconds(5000), true, 7 * MiB},
      {"old and sharing its own memory with a child, but no other moved", forked, forked.counters, milliseconds(5000),
       false, 0},
      {"old, sharing with a child and the others' moves together beyond the tolerance", forked, forked.counters,
       milliseconds(5000), true, 4 * MiB},
      {"old and sharing more than the tolerance with a child, though no other moved", forkedMore, forkedMore.counters,
       milliseconds(5000), true, 0},
      {"past the age of every figure, though no other moved", last, last.counters, milliseconds(50000), true, 0},
      {"its own shared memory grew by more, though no other moved", last, ProcessCounters{80 * MiB, 17 * MiB, 0},
       milliseconds(1000), true, 0},
      // Half of its 8 MiB was its share: a move of its own is off by at most half of it.
      {"its own shared memory at a share of one half grew by less than twice the tolerance", bounded,
       ProcessCounters{90 * MiB, 8 * MiB + 12 * MiB, 0}, milliseconds(1000), false},
      {"its own shared memory at a share of one half grew by more than twice the tolerance", bounded,
       ProcessCounters{90 * MiB, 8 * MiB + 13 * MiB, 0}, milliseconds(1000), true},
      {"its own shared memory at a share of a quarter halved, off by three quarters of that at most", quarter,
       ProcessCounters{90 * MiB, 8 * MiB, 0}, milliseconds(1000), false},
      {"its own shared memory at a share of a quarter went away", quarter, ProcessCounters{90 * MiB, 0, 0},
       milliseconds(1000), true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(needsFullReading(c.last, c.now, t0 + c.later, policy, c.othersMoved), c.due) << c.what;
}

TEST(ProportionalFiguresTest, MovesTheLastFigureByThePrivateMemoryAndItsShareOfTheShared) {
  // Half of its shared memory was its own share at the last reading.
  const ProportionalFigure last{100 * MiB, {80 * MiB, 10 * MiB, 4 * MiB}, {}, 0.5};
  struct Case {
    ProcessCounters now;
    std::uint64_t footprint;
  };
  const Case cases[] = {
      {{80 * MiB, 10 * MiB, 4 * MiB}, 100 * MiB},
      {{90 * MiB, 10 * MiB, 4 * MiB}, 110 * MiB},
      // Swapping out moves memory from one counter to the other and changes nothing.
      {{76 * MiB, 10 * MiB, 8 * MiB}, 100 * MiB},
      {{70 * MiB, 10 * MiB, 4 * MiB}, 90 * MiB},
      // Shared memory moves the figure at its last proportional share.
      {{80 * MiB, 12 * MiB, 4 * MiB}, 101 * MiB},
      {{80 * MiB, 6 * MiB, 4 * MiB}, 98 * MiB},
      {{90 * MiB, 14 * MiB, 4 * MiB}, 112 * MiB},
      // Everything gone but what it shared before: 100 - 84 - 5.
      {{0, 0, 0}, 11 * MiB},
  };
  for (const Case& c : cases) EXPECT_EQ(movedFootprint(last, c.now), c.footprint) << c.now.anon;
  // Never below nothing.
  const ProportionalFigure small{MiB, {80 * MiB, 0, 0}, {}};
  EXPECT_EQ(movedFootprint(small, {0, 0, 0}), 0u);
}

TEST(ProportionalFiguresTest, BoundsHowFarOtherProcessesCouldMoveAFigure) {
  struct Case {
    const char* what;
    double share;
    std::uint64_t sharedPrivate;
    std::uint64_t shmemNow;
    std::uint64_t drift;
  };
  const Case cases[] = {
      {"nothing shared", 1.0, 0, 0, 0},
      {"half its share: the rest could become its own, or its share go", 0.5, 0, 8 * MiB, 4 * MiB},
      {"a quarter: the other three quarters could become its own", 0.25, 0, 8 * MiB, 6 * MiB},
      {"all its own: others could come to share nearly all of it", 1.0, 0, 8 * MiB, 8 * MiB},
      {"private memory shared with a child adds whole", 0.5, 3 * MiB, 8 * MiB, 7 * MiB},
  };
  for (const Case& c : cases) {
    const ProportionalFigure last{100 * MiB, {90 * MiB, 2 * MiB, 0}, {}, c.share, c.sharedPrivate};
    EXPECT_EQ(possibleDrift(last, {90 * MiB, c.shmemNow, 0}), c.drift) << c.what;
  }
}

TEST(ProportionalFiguresTest, ProcessesReadTogetherComeOfAgeApart) {
  const ProportionalPolicy policy{.boundedMaxAge = milliseconds(600000)};
  std::vector<milliseconds> ages;
  for (std::int32_t pid = 1000; pid < 1020; ++pid) {
    const auto age = boundedAgeOf(pid, policy);
    EXPECT_GE(age, policy.boundedMaxAge);
    EXPECT_LT(age, policy.boundedMaxAge + milliseconds(60000));
    ages.push_back(age);
  }
  std::ranges::sort(ages);
  EXPECT_EQ(std::ranges::adjacent_find(ages), ages.end()) << "two processes come of age in the same moment";
  // Twenty figures read in one reading, all past the plain age: only those whose own age has come.
  ProportionalFigures figures(policy);
  const auto t0 = std::chrono::steady_clock::time_point{} + std::chrono::hours(1);
  const ProcessCounters counters{90 * MiB, 0, 0};
  for (std::int32_t pid = 1000; pid < 1020; ++pid) figures.record(pid, 90 * MiB, counters, t0);
  int due = 0;
  for (std::int32_t pid = 1000; pid < 1020; ++pid)
    due += figures.isDue(pid, counters, t0 + milliseconds(600000) + milliseconds(5000)) ? 1 : 0;
  EXPECT_LE(due, 4);
  for (std::int32_t pid = 1000; pid < 1020; ++pid)
    EXPECT_TRUE(figures.isDue(pid, counters, t0 + milliseconds(660000))) << pid;
}

// The main process shares most of its memory with the display and its web processes: idle, its
// figure is read again only once the others mapped or let go of enough shared memory, all told, to
// carry it beyond the tolerance (an eighth of a 200 MiB figure here).
TEST(ProportionalFiguresTest, AnOldFigureWaitsUntilTheOthersMovedEnoughSharedMemory) {
  const ProportionalPolicy policy{.maxAge = milliseconds(5000), .boundedMaxAge = milliseconds(600000)};
  ProportionalFigures figures(policy);
  const auto t0 = std::chrono::steady_clock::time_point{} + std::chrono::hours(1);
  const auto at = [t0](int seconds) { return t0 + std::chrono::seconds(seconds); };
  const ProcessCounters app{100 * MiB, 200 * MiB, 0};
  const ProcessCounters web{90 * MiB, 8 * MiB, 0};
  const auto reading = [&](const ProcessCounters& appNow, const ProcessCounters& webNow) {
    figures.noteCounters(1, appNow);
    figures.noteCounters(2, webNow);
  };
  const auto webWith = [](std::uint64_t shmem) { return ProcessCounters{90 * MiB, shmem, 0}; };
  reading(app, web);
  figures.record(1, 200 * MiB, app, at(0), 0.5);
  figures.record(2, 94 * MiB, web, at(0), 0.5);
  reading(app, web);
  EXPECT_FALSE(figures.isDue(1, app, at(10))) << "nothing moved";
  // Its own shared memory moving a little, within the tolerance, is no reason.
  const ProcessCounters appMoved{100 * MiB, 200 * MiB + 64 * 1024, 0};
  reading(appMoved, web);
  EXPECT_FALSE(figures.isDue(1, appMoved, at(20))) << "only its own shared memory moved";
  // A web process maps 4 MiB and lets go of them again: 8 MiB moved, not enough.
  reading(appMoved, webWith(12 * MiB));
  EXPECT_FALSE(figures.isDue(1, appMoved, at(30))) << "4 MiB moved by another";
  // Nor is the web process's own figure made due by the main process's 64 KiB.
  EXPECT_FALSE(figures.isDue(2, webWith(12 * MiB), at(30)));
  reading(appMoved, web);
  EXPECT_FALSE(figures.isDue(1, appMoved, at(40))) << "8 MiB moved by another";
  reading(appMoved, webWith(13 * MiB));
  EXPECT_TRUE(figures.isDue(1, appMoved, at(50))) << "13 MiB moved by another";
  // Read again: what the others moved before counts no longer.
  figures.record(1, 200 * MiB, appMoved, at(50), 0.5);
  reading(appMoved, webWith(13 * MiB));
  EXPECT_FALSE(figures.isDue(1, appMoved, at(60)));
  // A process that ended takes its last counters with it: one with that id later is new, and what
  // it has when first seen moved nothing.
  const std::int32_t kept[] = {1};
  figures.keepOnly(kept);
  figures.noteCounters(2, webWith(40 * MiB));
  EXPECT_FALSE(figures.isDue(1, appMoved, at(70)));
  figures.noteCounters(2, webWith(27 * MiB));
  EXPECT_TRUE(figures.isDue(1, appMoved, at(80))) << "13 MiB moved by the new one";
}

TEST(ProportionalFiguresTest, TakesTheShareOfSharedMemoryFromTheReading) {
  const ProcessCounters counters{80 * MiB, 10 * MiB, 0};
  EXPECT_DOUBLE_EQ(shmemShareOf(4 * MiB, counters), 0.4);
  // Unknown, or nothing shared: a change would be the process's whole.
  EXPECT_DOUBLE_EQ(shmemShareOf(std::nullopt, counters), 1.0);
  EXPECT_DOUBLE_EQ(shmemShareOf(0, ProcessCounters{80 * MiB, 0, 0}), 1.0);
  // A reading and counters taken a moment apart never make more than the whole.
  EXPECT_DOUBLE_EQ(shmemShareOf(12 * MiB, counters), 1.0);
}

TEST(ProportionalFiguresTest, RemembersOnlyTheProcessesStillThere) {
  ProportionalFigures figures(ProportionalPolicy{milliseconds(5000), MiB});
  const auto t0 = std::chrono::steady_clock::now();
  figures.record(1, 10 * MiB, {5 * MiB, 0, 0}, t0);
  figures.record(2, 20 * MiB, {5 * MiB, 0, 0}, t0);
  EXPECT_FALSE(figures.isDue(1, ProcessCounters{6 * MiB, 0, 0}, t0));
  EXPECT_EQ(figures.footprint(1, {6 * MiB, 0, 0}), 11 * MiB);
  const std::int32_t kept[] = {2};
  figures.keepOnly(kept);
  EXPECT_TRUE(figures.isDue(1, ProcessCounters{5 * MiB, 0, 0}, t0));
  EXPECT_EQ(figures.footprint(1, {5 * MiB, 0, 0}), std::nullopt);
  EXPECT_EQ(figures.footprint(2, {5 * MiB, 0, 0}), 20 * MiB);
}

TEST(ProportionalFiguresTest, AReadingReadsTheUnknownFirstAndThenTheLongestUnread) {
  const auto t0 = std::chrono::steady_clock::time_point{} + std::chrono::hours(1);
  const auto at = [t0](int seconds) { return t0 + std::chrono::seconds(seconds); };
  EXPECT_EQ(fullReadingOrder(
                {{1, false, at(30)}, {2, true, at(0)}, {3, false, at(10)}, {4, false, at(20)}, {5, true, at(0)}}),
            (std::vector<std::int32_t>{2, 5, 3, 4, 1}));
  EXPECT_EQ(fullReadingOrder({}), std::vector<std::int32_t>{});
}

TEST(ProportionalFiguresTest, ANewProcessTakesItsFigureFromItsCountersUntilItIsRead) {
  // Its own memory, what it swapped out and every page of shared memory it maps.
  EXPECT_EQ(footprintFromCounters({3 * MiB, 2 * MiB, 1 * MiB}), 6 * MiB);
  EXPECT_EQ(footprintFromCounters({}), 0u);
}

TEST(ProportionalFiguresTest, ReadsTheCountersOfAStatusText) {
  EXPECT_EQ(countersFromStatus("Name:\tx\nRssAnon:\t  100 kB\nRssFile:\t 5 kB\nRssShmem:\t 20 kB\nVmSwap:\t 3 kB\n"),
            (ProcessCounters{100 * 1024, 20 * 1024, 3 * 1024}));
  // A kernel thread has no memory lines.
  EXPECT_EQ(countersFromStatus("Name:\tkworker/0:1\nPPid:\t2\n"), std::nullopt);
  EXPECT_EQ(countersFromStatus("RssAnon:\tx kB\nRssShmem:\t1 kB\nVmSwap:\t0 kB\n"), std::nullopt);
}

}  // namespace
}  // namespace velmora::memory
