#include <benchmark/benchmark.h>

#include <vector>

#include "core/interface/BufferMemory.hpp"
#include "core/rules/memory/MemoryPanel.hpp"
#include "core/rules/memory/RestSelection.hpp"
#include "interface/abi/CoreAbi.hpp"
#include "interface/wire/Codec.hpp"

namespace vi = velmora_interface;

namespace {

// 1,000 open tabs as the sampler describes them each second: most awake with a figure, some
// resting, some without a figure, one active per ten.
std::vector<vi::TabUse> openTabs(int count) {
  std::vector<vi::TabUse> tabs;
  for (int i = 0; i < count; ++i) {
    const auto id = static_cast<std::uint64_t>(i);
    const vi::TabRest rest = i % 7 == 0 ? vi::TabRest::resting : vi::TabRest::awake;
    std::optional<std::uint64_t> bytes;
    if (i % 11 != 0) bytes = (std::uint64_t{40} << 20) + id * 4096;
    tabs.push_back(
        {id, rest != vi::TabRest::resting, rest, i % 10 == 0, i % 97 == 0, (id * 2654435761u) % 100000, bytes});
  }
  return tabs;
}

constexpr std::uint64_t GiB = std::uint64_t{1} << 30;

}  // namespace

// Near the budget: a handful of tabs brings use back under 75 %.
static void BM_SelectTabsToRest(benchmark::State& state) {
  const auto tabs = openTabs(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    auto offer = velmora_core::memory::budget::select_tabs_to_rest(tabs, GiB, 40 * GiB, 48 * GiB);
    benchmark::DoNotOptimize(offer);
  }
}
BENCHMARK(BM_SelectTabsToRest)->Arg(1000)->Unit(benchmark::kMicrosecond);

// Far over the budget: every candidate is chosen.
static void BM_SelectTabsToRestAll(benchmark::State& state) {
  const auto tabs = openTabs(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    auto offer = velmora_core::memory::budget::select_tabs_to_rest(tabs, GiB, 400 * GiB, 4 * GiB);
    benchmark::DoNotOptimize(offer);
  }
}
BENCHMARK(BM_SelectTabsToRestAll)->Arg(1000)->Unit(benchmark::kMicrosecond);

// Through the exported entry, as the shell calls it on each sample.
static void BM_SelectTabsToRestEntry(benchmark::State& state) {
  const auto tabs = openTabs(static_cast<int>(state.range(0)));
  using velmora_core::exporting::makeBuffer;
  for (auto _ : state) {
    CoreCallStatus status{};
    const CoreBuffer out =
        vi::velmora_core_call_select_tabs_to_rest(makeBuffer(vi::encode(tabs)), GiB, 400 * GiB, 4 * GiB, &status);
    benchmark::DoNotOptimize(out.len);
    vi::velmora_core_buffer_free(out, &status);
  }
}
BENCHMARK(BM_SelectTabsToRestEntry)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The memory panel over the same tabs, with half of them kept in place.
static void BM_MemoryPanel(benchmark::State& state) {
  const auto tabs = openTabs(static_cast<int>(state.range(0)));
  std::vector<std::uint64_t> kept;
  for (std::uint64_t i = 0; i < tabs.size(); i += 2) kept.push_back(i);
  for (auto _ : state) {
    auto panel = velmora_core::memory::panel::memory_panel(tabs, kept, 40 * GiB, GiB);
    benchmark::DoNotOptimize(panel);
  }
}
BENCHMARK(BM_MemoryPanel)->Arg(1000)->Unit(benchmark::kMicrosecond);
