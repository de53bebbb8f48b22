/*
 * Times one encode and one decode of a list of tab entries; the list is built once, before the
 * timed loop, at the size the benchmark's argument gives.
 */
#include <benchmark/benchmark.h>

#include <vector>

#include "interface/types/AllTypes.hpp"
#include "interface/wire/Codec.hpp"

namespace vi = velmora_interface;

// Encoding and decoding the tab list the command bar sends on every key press.
static void BM_TabListRoundTrip(benchmark::State& state) {
  std::vector<vi::TabEntry> tabs;
  for (int i = 0; i < state.range(0); ++i) {
    tabs.push_back(vi::TabEntry{static_cast<std::uint64_t>(i), "A page title number " + std::to_string(i),
                                "https://example.org/" + std::to_string(i), true, vi::TabRest::awake,
                                static_cast<std::uint64_t>(i)});
  }
  for (auto _ : state) {
    auto bytes = vi::encode(tabs);
    auto back = vi::decode<std::vector<vi::TabEntry>>(bytes, vi::ReadMode::core);
    // Keeps the decoded list observable, so the optimiser cannot drop the work.
    benchmark::DoNotOptimize(back);
  }
}
BENCHMARK(BM_TabListRoundTrip)->Arg(1000);
