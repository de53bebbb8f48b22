#include <glibmm/main.h>
#include <gtest/gtest.h>

#include "shell/base/WorkerThread.hpp"
#include "shell/base/tests/TemporaryFolder.hpp"
#include "shell/memory/SystemSampling.hpp"
#include "shell/settings/Settings.hpp"

namespace velmora::memory {
namespace {

TEST(SystemSamplingTest, SamplesThisProcessOnTheWorkerAndAnswersOnTheMainLoop) {
  base::testing::TemporaryFolder folder;
  settings::Settings defaults(folder / "settings.ini");
  MemoryBudget budget(defaults, 1ull << 34);
  GLibSampleTimer timer;
  base::WorkerThread worker("memory-test");
  MemorySampler sampler(defaults, budget, timer, onWorker(worker), systemMeasure());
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

}  // namespace
}  // namespace velmora::memory
