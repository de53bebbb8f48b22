// Saving and restoring a large session, 20 windows of 500 tabs each, through the storage gateway
// and the encrypted store on disk, as the session keeper does. Run with repetitions to read the
// medians:  bench_sessions --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>
#include <glib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "shell/base/Task.hpp"
#include "shell/sessions/SessionRestoring.hpp"
#include "shell/storage/StorageOpening.hpp"
#include "shell/storage/tests/FakeKeyring.hpp"

namespace {

namespace vi = velmora_interface;
using velmora::base::runUntilDone;

constexpr int windowCount = 20;
constexpr int tabsPerWindow = 500;
constexpr int tabsPerFolder = 10;
// A page's interaction state: its back and forward list, a few kilobytes for an ordinary page.
constexpr std::size_t stateBytes = 2048;

// A temporary folder for the database, kept until the program ends.
class BenchFolder {
 public:
  BenchFolder() {
    char* made = g_dir_make_tmp("velmora-bench-sessions-XXXXXX", nullptr);
    path_ = made != nullptr ? made : "/tmp";
    g_free(made);
  }
  ~BenchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// The store on disk with one Nest and the session's pinned tab, opened once for every benchmark.
struct Fixture {
  BenchFolder folder;
  std::unique_ptr<velmora::Storage> storage;
  std::string nest;
  std::vector<vi::PinnedTabRecord> pinned{{"P1", "https://pinned.example/", "Pinned"}};

  Fixture() {
    velmora::StorageOpeningPlan plan{velmora::StorageLocation::file, velmora::dateFromMilliseconds(1'700'000'000'000),
                                     velmora::dateFromMilliseconds(0), velmora::dateFromMilliseconds(0), folder.path()};
    storage = velmora::StorageOpening::open(plan, std::make_shared<velmora::testing::FakeKeyring>());
    auto nests = runUntilDone(storage->firstNest("Personal", plan.now));
    if (nests && !nests->nests.empty()) nest = nests->nests.front().id;
    (void)runUntilDone(storage->savePinnedTabs(pinned));
  }
  ~Fixture() { storage->close(std::chrono::seconds(60)); }
};

Fixture& fixture() {
  static Fixture shared;
  return shared;
}

// The session: every window with folders of ten tabs each and one pinned copy; `states` says
// whether each tab sends its page state or lets the store keep the one it has.
std::vector<vi::SessionWindowSave> session(const std::string& nest, bool states) {
  const vi::Bytes state(stateBytes, 0x5a);
  auto write = [&] {
    return states ? vi::StateWrite{vi::StateWrite::Set{state}} : vi::StateWrite{vi::StateWrite::Keep{}};
  };
  std::vector<vi::SessionWindowSave> windows;
  for (int w = 0; w < windowCount; ++w) {
    vi::SessionWindowSave window{0, 0, 1440, 900, nest, {}, {}, {}, {}};
    const std::string prefix = "W" + std::to_string(w) + "-";
    for (int f = 0; f < tabsPerWindow / tabsPerFolder; ++f) {
      const std::string folderKey = prefix + "F" + std::to_string(f);
      window.folders.push_back(
          {folderKey, nest, static_cast<std::uint32_t>(f), "Folder " + std::to_string(f), f % 2 == 0});
      for (int t = 0; t < tabsPerFolder; ++t) {
        const int number = f * tabsPerFolder + t;
        window.tabs.push_back({prefix + "T" + std::to_string(number), nest, folderKey, static_cast<std::uint32_t>(t),
                               "https://site" + std::to_string(number) + ".example/articles/" + std::to_string(w),
                               "An article of some length, number " + std::to_string(number), false, number == 0,
                               write()});
      }
    }
    window.pinned.push_back({prefix + "C1", "P1", "https://pinned.example/", "Pinned", write()});
    windows.push_back(std::move(window));
  }
  return windows;
}

void save(const std::vector<vi::SessionWindowSave>& windows, benchmark::State& state) {
  auto answer = runUntilDone(fixture().storage->saveSession(windows, velmora::SessionUrgency::normal));
  if (!answer) state.SkipWithError("the session was not saved");
}

// A full write: every tab's page state (after a policy switch or a failed write).
void BM_SaveSessionWithEveryState(benchmark::State& state) {
  const auto windows = session(fixture().nest, true);
  for (auto _ : state) save(windows, state);
  state.counters["tabs"] = windowCount * tabsPerWindow;
}
BENCHMARK(BM_SaveSessionWithEveryState)->Unit(benchmark::kMillisecond)->UseRealTime();

// The routine write: the same windows, every state kept by the store.
void BM_SaveSessionKeepingStates(benchmark::State& state) {
  const auto windows = session(fixture().nest, false);
  save(session(fixture().nest, true), state);
  for (auto _ : state) save(windows, state);
}
BENCHMARK(BM_SaveSessionKeepingStates)->Unit(benchmark::kMillisecond)->UseRealTime();

// Launch: the stored session read through the gateway and restored by the core.
void BM_RestoreSession(benchmark::State& state) {
  save(session(fixture().nest, true), state);
  const auto restoring = velmora::sessions::coreSessionRestoring();
  const std::vector<std::string> nests{fixture().nest};
  for (auto _ : state) {
    auto read = runUntilDone(fixture().storage->session());
    if (!read) {
      state.SkipWithError("the session was not read");
      break;
    }
    auto restored = restoring(*read, nests, fixture().nest, fixture().pinned);
    if (!restored || restored->size() != windowCount) {
      state.SkipWithError("the session was not restored");
      break;
    }
    benchmark::DoNotOptimize(restored);
  }
}
BENCHMARK(BM_RestoreSession)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
