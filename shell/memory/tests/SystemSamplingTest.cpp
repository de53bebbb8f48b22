#include <glibmm/main.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "shell/base/Observable.hpp"
#include "shell/base/Tracker.hpp"
#include "shell/base/WorkerThread.hpp"
#include "shell/base/tests/TemporaryFolder.hpp"
#include "shell/memory/SystemSampling.hpp"
#include "shell/memory/WorkerSampleTimer.hpp"
#include "shell/memory/tests/PagelessOffers.hpp"
#include "shell/settings/Settings.hpp"

namespace velmora::memory {
namespace {

TEST(SystemSamplingTest, AReadingAfterOneThatBeganLateReadsFewerInFull) {
  using std::chrono::milliseconds;
  struct Case {
    const char* what;
    milliseconds current;
    milliseconds sinceLastStart;
    milliseconds next;
  };
  const Case cases[] = {
      {"on time: grows back by the least", milliseconds(100), milliseconds(1000), milliseconds(150)},
      {"on time at the ceiling stays there", milliseconds(250), milliseconds(1030), milliseconds(250)},
      {"an asked reading in between counts as on time", milliseconds(200), milliseconds(300), milliseconds(250)},
      {"late: halved", milliseconds(250), milliseconds(1200), milliseconds(125)},
      {"late again: halved, not below the least", milliseconds(80), milliseconds(1400), milliseconds(50)},
      {"a standstill of seconds changes nothing", milliseconds(250), milliseconds(30000), milliseconds(250)},
  };
  for (const Case& c : cases)
    EXPECT_EQ(nextReadingBudget(c.current, c.sinceLastStart, milliseconds(50), milliseconds(250)), c.next) << c.what;
}

TEST(SystemSamplingTest, SamplesThisProcessOnTheWorkerAndAnswersOnTheMainLoop) {
  base::testing::TemporaryFolder folder;
  settings::Settings defaults(folder / "settings.ini");
  MemoryBudget budget(defaults, 1ull << 34);
  base::WorkerThread worker("memory-test");
  WorkerSampleTimer timer(worker);
  // Offers that never see a sample follow every one: each reading is answered.
  auto offers = testing::pagelessOffers(defaults);
  MemorySampler sampler(defaults, budget, *offers, timer, onWorker(worker), systemMeasure());
  auto loop = Glib::MainLoop::create();
  int samples = 0;
  std::optional<MemoryFigures> seen;
  sampler.onSample = [&](const std::optional<MemoryFigures>& figures, ReadKind, std::function<void()> delivered) {
    delivered();
    seen = figures;
    if (++samples == 2) loop->quit();
  };
  // A stuck read must fail the test, not hang it.
  auto guard = Glib::signal_timeout().connect(
      [&] {
        loop->quit();
        return false;
      },
      10000);
  sampler.setVisible(true);
  loop->run();
  guard.disconnect();
  sampler.setVisible(false);
  EXPECT_EQ(samples, 2);
  ASSERT_TRUE(seen.has_value());
  EXPECT_FALSE(seen->isEstimate);
  EXPECT_GT(seen->bytes.total, 0u);
}

// The answer waits for the main loop's next turn, even when the main thread is outside any turn while
// the work ends (a test between two turns, the program before its loop runs): it never runs on the
// worker.
TEST(SystemSamplingTest, TheAnswerRunsOnTheMainThreadWhenTheLoopTurnsAgain) {
  base::WorkerThread worker("memory-test");
  std::atomic<bool> worked = false;
  std::atomic<bool> answered = false;
  std::thread::id answeredOn;
  onWorker(worker)([&] { worked = true; },
                   [&] {
                     answeredOn = std::this_thread::get_id();
                     answered = true;
                   });
  // No turn of the main loop while the worker runs the work and hands the answer back.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!worked && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_TRUE(worked);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(answered) << "the answer ran on the worker";
  while (!answered && std::chrono::steady_clock::now() < until) g_main_context_iteration(nullptr, FALSE);
  ASSERT_TRUE(answered);
  EXPECT_EQ(answeredOn, std::this_thread::get_id());
}

// What the answer changes is re-read by the views following it in the turn that ran the answer: the
// loop does not wake once more a second just for them.
TEST(SystemSamplingTest, ReadersOfWhatTheAnswerChangedCatchUpInItsOwnTurn) {
  base::WorkerThread worker("memory-test");
  base::Observable<int> figure(0);
  std::vector<int> shown;
  base::Tracker view([&] { shown.push_back(figure.get()); });
  bool answered = false;
  onWorker(worker)([] {},
                   [&] {
                     figure.set(1);
                     answered = true;
                   });
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!answered && std::chrono::steady_clock::now() < until) g_main_context_iteration(nullptr, FALSE);
  ASSERT_TRUE(answered);
  EXPECT_EQ(shown, (std::vector<int>{0, 1}));
  EXPECT_FALSE(view.isPending());
}

}  // namespace
}  // namespace velmora::memory
