#include <glib.h>
#include <gtest/gtest.h>

#include <deque>

#include "shell/base/tests/TemporaryFolder.hpp"
#include "shell/memory/MemorySampler.hpp"
#include "shell/memory/RestOffers.hpp"
#include "shell/memory/tests/Mebibytes.hpp"
#include "shell/memory/tests/PagelessOffers.hpp"
#include "shell/settings/Settings.hpp"

namespace velmora::memory {
namespace {

using testing::mib;

class FakeTimer final : public SampleTimer {
 public:
  void arm(std::chrono::milliseconds delay, std::function<Again()> fire) override {
    delay_ = delay;
    fire_ = std::move(fire);
  }
  void disarm() override { fire_ = nullptr; }
  std::chrono::nanoseconds now() const override { return now_; }
  void pass(std::chrono::milliseconds time) { now_ += time; }
  bool armed() const { return static_cast<bool>(fire_); }
  std::chrono::milliseconds delay() const { return delay_; }
  // Time passes until the timer fires.
  void fire() {
    auto fire = std::exchange(fire_, nullptr);
    ASSERT_TRUE(fire);
    if (const Again again = fire()) {
      delay_ = *again;
      fire_ = std::move(fire);
    }
  }

 private:
  std::function<Again()> fire_;
  std::chrono::milliseconds delay_{};
  std::chrono::nanoseconds now_{std::chrono::hours(1)};
};

class MemorySamplerTest : public ::testing::Test {
 protected:
  base::testing::TemporaryFolder folder;
  settings::Settings settings{folder / "settings.ini"};
  MemoryBudget budget{settings, 4096 * mib};
  FakeTimer timer;
  // Reads under way, in the order they started: each finishes when the test says so.
  std::deque<std::pair<MemorySampler::Work, MemorySampler::Work>> reads;
  std::vector<std::map<std::uint64_t, std::int32_t>> measuredTabs;
  std::vector<ReadKind> delivered;
  // What the measure finds for the second process.
  std::uint64_t secondBytes = 200 * mib;
  // While set, a sample's delivery waits until the test lets it end.
  bool holdDelivery = false;
  std::function<void()> heldDelivery;
  // The rest offers decide whether an unchanged reading is handed on; while set, each sample reaches
  // them as the program hands it on.
  std::unique_ptr<RestOffers> offers = testing::pagelessOffers(settings);
  bool feedOffers = false;
  std::unique_ptr<MemorySampler> sampler = std::make_unique<MemorySampler>(
      settings, budget, *offers, timer,
      [this](MemorySampler::Work work, MemorySampler::Work done) {
        reads.emplace_back(std::move(work), std::move(done));
      },
      [this](NamedProcesses named) {
        const auto& tabs = named.tabs;
        measuredTabs.push_back(tabs);
        MemoryRead read;
        read.appPID = 1;
        read.coalition = std::vector<std::int32_t>{1, 2};
        read.processes = {{1, 100 * mib}, {2, secondBytes}};
        read.tabs = tabs;
        return std::pair{read, std::optional<ReadError>{}};
      });

  void SetUp() override {
    sampler->nameProcesses = [] { return NamedProcesses{{}, {{5, 2}}}; };
    sampler->onSample = [this](const std::optional<MemoryFigures>& figures, ReadKind kind,
                               std::function<void()> handedOn) {
      EXPECT_TRUE(figures.has_value());
      delivered.push_back(kind);
      if (feedOffers) offers->update(figures, kind, [](const RestOffers::Display&) {});
      if (holdDelivery)
        heldDelivery = std::move(handedOn);
      else
        handedOn();
    };
  }

  void finishRead() {
    ASSERT_FALSE(reads.empty());
    auto [work, done] = std::move(reads.front());
    reads.pop_front();
    work();
    done();
  }
};

TEST_F(MemorySamplerTest, ShowingAWindowSamplesAtOnceAndThenAfterEachReadEnds) {
  sampler->setVisible(true);
  ASSERT_EQ(reads.size(), 1u);
  EXPECT_FALSE(timer.armed());
  finishRead();
  EXPECT_EQ(delivered, std::vector{ReadKind::timed});
  ASSERT_TRUE(sampler->latest().has_value());
  EXPECT_EQ(sampler->latest()->bytes.tabs.at(5), 200 * mib);
  ASSERT_TRUE(timer.armed());
  EXPECT_EQ(timer.delay(), MemorySampler::interval);
  timer.fire();
  EXPECT_EQ(reads.size(), 1u);
  finishRead();
  EXPECT_EQ(delivered, (std::vector{ReadKind::timed, ReadKind::timed}));
}

TEST_F(MemorySamplerTest, EachTimedReadStartsASecondAfterTheOneBeforeBegan) {
  using std::chrono::milliseconds;
  sampler->setVisible(true);
  // What a read took, from its start to the end of its delivery, and the wait for the next one.
  struct Case {
    milliseconds took;
    milliseconds wait;
  };
  const Case cases[] = {{milliseconds(0), milliseconds(1000)},
                        {milliseconds(300), milliseconds(700)},
                        {milliseconds(740), milliseconds(260)},
                        // A read that ran late leaves the main thread a short pause, then reads again.
                        {milliseconds(900), MemorySampler::leastPause},
                        {milliseconds(2500), MemorySampler::leastPause}};
  for (const Case& c : cases) {
    timer.pass(c.took);
    finishRead();
    ASSERT_TRUE(timer.armed());
    EXPECT_EQ(timer.delay(), c.wait) << c.took.count() << " ms";
    timer.pass(timer.delay());
    timer.fire();
  }
}

TEST_F(MemorySamplerTest, HidingStopsTheTimerAndDropsTheTimedReadUnderWay) {
  sampler->setVisible(true);
  sampler->setVisible(false);
  finishRead();
  EXPECT_TRUE(delivered.empty());
  EXPECT_FALSE(timer.armed());
  EXPECT_FALSE(sampler->isReading());
  // Asked reads still run while hidden.
  sampler->requestRead();
  finishRead();
  EXPECT_EQ(delivered, std::vector{ReadKind::asked});
  EXPECT_FALSE(timer.armed());
}

TEST_F(MemorySamplerTest, RequestsDuringAReadGiveExactlyOneMoreRead) {
  sampler->requestRead();
  sampler->requestRead();
  sampler->requestRead();
  ASSERT_EQ(reads.size(), 1u);
  finishRead();
  ASSERT_EQ(reads.size(), 1u);
  finishRead();
  EXPECT_TRUE(reads.empty());
  EXPECT_EQ(delivered, (std::vector{ReadKind::asked, ReadKind::asked}));
  EXPECT_FALSE(sampler->isReading());
}

TEST_F(MemorySamplerTest, ATickDuringAReadBecomesOneMoreReadAndTheTimerGoesOn) {
  sampler->requestRead();
  sampler->setVisible(true);  // its first tick finds the asked read under way
  EXPECT_EQ(reads.size(), 1u);
  EXPECT_FALSE(timer.armed());
  finishRead();
  finishRead();
  EXPECT_EQ(delivered, (std::vector{ReadKind::asked, ReadKind::asked}));
  EXPECT_TRUE(reads.empty());
  EXPECT_TRUE(timer.armed());
}

TEST_F(MemorySamplerTest, ARequestWhileTheTimedReadWaitsReadsAtOnceAndTheTimedReadsGoOnAfterIt) {
  sampler->setVisible(true);
  finishRead();
  ASSERT_TRUE(timer.armed());
  timer.pass(std::chrono::milliseconds(600));
  sampler->requestRead();
  EXPECT_FALSE(timer.armed());
  ASSERT_EQ(reads.size(), 1u);
  timer.pass(std::chrono::milliseconds(100));
  finishRead();
  EXPECT_EQ(delivered, (std::vector{ReadKind::timed, ReadKind::asked}));
  // The rhythm holds: the next timed read comes a second after the last timed one began.
  ASSERT_TRUE(timer.armed());
  EXPECT_EQ(timer.delay(), std::chrono::milliseconds(300));
  timer.fire();
  finishRead();
  EXPECT_EQ(delivered, (std::vector{ReadKind::timed, ReadKind::asked, ReadKind::timed}));
}

// The main thread is woken once per timed reading: what the read needs from it is taken when the
// sample before is handed on, and the timer hands the work to the background on its own.
TEST_F(MemorySamplerTest, TheTimerHandsATimedReadToTheBackgroundWithoutTheMainThread) {
  int named = 0;
  sampler->nameProcesses = [&named] {
    ++named;
    return NamedProcesses{{}, {{5, 2}}};
  };
  sampler->setVisible(true);
  finishRead();
  EXPECT_EQ(named, 2);
  EXPECT_FALSE(sampler->isReading());
  timer.fire();
  EXPECT_EQ(named, 2);
  ASSERT_EQ(reads.size(), 1u);
  finishRead();
  EXPECT_EQ(delivered, (std::vector{ReadKind::timed, ReadKind::timed}));
  EXPECT_EQ(named, 3);
}

// A timed read the timer had already handed on when the window hid, or when a read was asked for,
// is dropped when it ends: it neither delivers nor disturbs the reads that follow.
TEST_F(MemorySamplerTest, ATimedReadAlreadyHandedOnWhenItsTimerIsDisarmedIsDropped) {
  sampler->setVisible(true);
  finishRead();
  timer.fire();
  sampler->setVisible(false);
  finishRead();
  EXPECT_EQ(delivered, std::vector{ReadKind::timed});
  EXPECT_FALSE(sampler->isReading());
  EXPECT_FALSE(timer.armed());

  sampler->setVisible(true);
  finishRead();
  timer.fire();
  sampler->requestRead();
  ASSERT_EQ(reads.size(), 2u);
  EXPECT_TRUE(sampler->isReading());
  finishRead();  // the timed read handed on before the request
  EXPECT_EQ(delivered, (std::vector{ReadKind::timed, ReadKind::timed}));
  EXPECT_TRUE(sampler->isReading());
  finishRead();
  EXPECT_EQ(delivered, (std::vector{ReadKind::timed, ReadKind::timed, ReadKind::asked}));
  EXPECT_FALSE(sampler->isReading());
  EXPECT_TRUE(timer.armed());
}

TEST_F(MemorySamplerTest, AReadLastsUntilItsSampleIsHandedOnAndRequestsMeanwhileGiveOneMoreRead) {
  holdDelivery = true;
  sampler->setVisible(true);
  finishRead();
  ASSERT_TRUE(heldDelivery);
  EXPECT_TRUE(sampler->isReading());
  EXPECT_FALSE(timer.armed());
  sampler->requestRead();
  sampler->requestRead();
  EXPECT_TRUE(reads.empty());

  holdDelivery = false;
  std::exchange(heldDelivery, nullptr)();
  ASSERT_EQ(reads.size(), 1u);
  finishRead();
  EXPECT_EQ(delivered, (std::vector{ReadKind::timed, ReadKind::asked}));
  EXPECT_FALSE(sampler->isReading());
  EXPECT_TRUE(timer.armed());

  // A sampler gone before the sample was handed on is not touched by its late end.
  holdDelivery = true;
  timer.fire();
  finishRead();
  ASSERT_TRUE(heldDelivery);
  sampler.reset();
  std::exchange(heldDelivery, nullptr)();
}

TEST_F(MemorySamplerTest, PerTabFiguresOffNamesNoProcesses) {
  settings.perTabMemory.set(false);
  sampler->requestRead();
  finishRead();
  ASSERT_EQ(measuredTabs.size(), 1u);
  EXPECT_TRUE(measuredTabs.front().empty());
  EXPECT_TRUE(sampler->latest()->bytes.tabs.empty());
}

TEST_F(MemorySamplerTest, TurningPerTabFiguresOffReadsAtOnceWhileSampling) {
  feedOffers = true;
  sampler->setVisible(true);
  finishRead();
  ASSERT_TRUE(timer.armed());
  settings.perTabMemory.set(false);
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
  EXPECT_FALSE(timer.armed());
  finishRead();
  EXPECT_EQ(delivered, (std::vector{ReadKind::timed, ReadKind::asked}));
  EXPECT_TRUE(sampler->latest()->bytes.tabs.empty());
}

TEST_F(MemorySamplerTest, AReadThatEndsAfterTheSamplerIsGoneDoesNothing) {
  sampler->requestRead();
  sampler.reset();
  finishRead();
  EXPECT_TRUE(delivered.empty());
}

// An idle browser's readings find what the one before found: while nothing acts on every sample
// (here: under the budget, no panel, no offer), those go unanswered and the timer measures again a
// second later, but never more than a few in a row, and the rhythm holds.
TEST_F(MemorySamplerTest, AnUnchangedReadingGoesUnansweredAtMostAFewInARowWhileNothingFollowsEverySample) {
  feedOffers = true;
  sampler->setVisible(true);
  finishRead();
  ASSERT_EQ(delivered.size(), 1u);
  for (int unanswered = 0; unanswered < MemorySampler::longestUnanswered; ++unanswered) {
    timer.pass(timer.delay());
    timer.fire();
    EXPECT_TRUE(reads.empty()) << unanswered;
    ASSERT_TRUE(timer.armed());
    EXPECT_EQ(timer.delay(), MemorySampler::interval);
  }
  EXPECT_EQ(measuredTabs.size(), 1u + MemorySampler::longestUnanswered);
  timer.pass(timer.delay());
  timer.fire();
  ASSERT_EQ(reads.size(), 1u);
  timer.pass(std::chrono::milliseconds(100));
  finishRead();
  EXPECT_EQ(delivered.size(), 2u);
  // The next reading comes a second after the answered one came due, not after the first of the run.
  ASSERT_TRUE(timer.armed());
  EXPECT_EQ(timer.delay(), std::chrono::milliseconds(900));
}

TEST_F(MemorySamplerTest, AChangedReadingOrOneThatSomethingFollowsIsAnsweredAtOnce) {
  feedOffers = true;
  sampler->setVisible(true);
  finishRead();
  timer.fire();
  EXPECT_TRUE(reads.empty());
  secondBytes = 300 * mib;
  timer.fire();
  ASSERT_EQ(reads.size(), 1u);
  // An open memory panel shows the pages' state at every sample.
  int panel = 0;
  offers->panelOpened(&panel);
  finishRead();
  ASSERT_EQ(delivered.size(), 2u);
  EXPECT_EQ(sampler->latest()->bytes.tabs.at(5), 300 * mib);
  // Armed while something follows every sample: the same figures are handed on again.
  timer.fire();
  finishRead();
  EXPECT_EQ(delivered.size(), 3u);
}

// For a while after pages load their memory moves a little every second without moving any figure
// the window shows: such readings go unanswered too, a few in a row at most, and the one handed on
// then carries the latest bytes.
TEST_F(MemorySamplerTest, AReadingWhoseBytesMovedButThatShowsTheSameGoesUnansweredAtMostAFewInARow) {
  feedOffers = true;
  sampler->setVisible(true);
  finishRead();
  ASSERT_EQ(delivered.size(), 1u);
  const std::string shown = sampler->latest()->tabs.at(5);
  // The second process's memory moves by `bytes` before the timer fires: answers whether the
  // reading was handed to the main thread.
  auto moveAndFire = [&](std::uint64_t bytes) {
    secondBytes += bytes;
    timer.pass(timer.delay());
    timer.fire();
    if (reads.empty()) return false;
    finishRead();
    return true;
  };
  for (int unanswered = 0; unanswered < MemorySampler::longestUnanswered; ++unanswered)
    EXPECT_FALSE(moveAndFire(4096)) << unanswered;
  ASSERT_TRUE(moveAndFire(4096));
  ASSERT_EQ(delivered.size(), 2u);
  EXPECT_EQ(sampler->latest()->tabs.at(5), shown);
  EXPECT_EQ(sampler->latest()->bytes.tabs.at(5), secondBytes);
  // A move that changes a shown figure is handed on at once.
  ASSERT_TRUE(moveAndFire(2 * mib));
  EXPECT_EQ(delivered.size(), 3u);
  EXPECT_NE(sampler->latest()->tabs.at(5), shown);
}

TEST_F(MemorySamplerTest, ARequestDuringUnansweredReadingsReadsAtOnceAndIsHandedOn) {
  feedOffers = true;
  sampler->setVisible(true);
  finishRead();
  timer.fire();
  ASSERT_TRUE(reads.empty());
  sampler->requestRead();
  EXPECT_FALSE(timer.armed());
  finishRead();
  EXPECT_EQ(delivered, (std::vector{ReadKind::timed, ReadKind::asked}));
  EXPECT_TRUE(timer.armed());
}

}  // namespace
}  // namespace velmora::memory
