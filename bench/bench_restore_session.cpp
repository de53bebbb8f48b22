#include <benchmark/benchmark.h>

#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "core/rules/sessions/SessionRestore.hpp"
#include "interface/abi/CoreAbi.hpp"
#include "interface/wire/Codec.hpp"

namespace vi = velmora_interface;

namespace {

constexpr int windowCount = 20;
constexpr int tabsPerWindow = 500;
const std::vector<std::string> nests{"0D9A4C1E-0000-4000-8000-000000000001", "0D9A4C1E-0000-4000-8000-000000000002",
                                     "0D9A4C1E-0000-4000-8000-000000000003"};

// A saved session of 20 windows with 500 tabs each, spread over three Nests, a fifth of them in
// folders, each tab with a saved page state of `stateBytes` bytes.
std::vector<vi::SessionWindowRecord> savedSession(std::size_t stateBytes) {
  std::vector<vi::SessionWindowRecord> windows;
  for (int w = 0; w < windowCount; ++w) {
    vi::SessionWindowRecord window{10.0 * w, 20.0 * w, 1200, 800, nests[w % nests.size()]};
    for (std::size_t n = 0; n < nests.size(); ++n) {
      for (int f = 0; f < 5; ++f) {
        window.folders.push_back({"F" + std::to_string(w) + "-" + std::to_string(n) + "-" + std::to_string(f), nests[n],
                                  static_cast<std::uint32_t>(f * 40 + 7), "Folder", f % 2 == 0});
      }
    }
    for (int t = 0; t < tabsPerWindow; ++t) {
      const std::size_t n = static_cast<std::size_t>(t) % nests.size();
      std::optional<std::string> folderKey;
      if (t % 5 == 0) folderKey = "F" + std::to_string(w) + "-" + std::to_string(n) + "-" + std::to_string(t % 25 / 5);
      // Positions arrive out of order, as a store may list them.
      const auto position = static_cast<std::uint32_t>((t * 7919) % tabsPerWindow);
      window.tabs.push_back({"T" + std::to_string(w) + "-" + std::to_string(t), nests[n], folderKey, position,
                             "https://example.org/articles/" + std::to_string(t), "A page title " + std::to_string(t),
                             false, t == tabsPerWindow - 1, vi::Bytes(stateBytes, 0x5A)});
    }
    window.pinned = {{"C" + std::to_string(w) + "-1", "P1", "https://mail.example/", "Mail", std::nullopt},
                     {"C" + std::to_string(w) + "-2", "P2", "https://calendar.example/", "Calendar", std::nullopt}};
    window.activePinned = {{nests[0], "C" + std::to_string(w) + "-1"}};
    windows.push_back(std::move(window));
  }
  return windows;
}

const std::vector<vi::PinnedTabRecord> pinnedTabs{{"P1", "https://mail.example/", "Mail"},
                                                  {"P2", "https://calendar.example/", "Calendar"},
                                                  {"P3", "https://notes.example/", "Notes"}};

}  // namespace

// The core function as the entry calls it, with page states of the given size: the decoded records
// are handed over, so the copy made for each run is not timed.
static void BM_RestoreSession(benchmark::State& state) {
  const auto windows = savedSession(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    auto records = windows;
    state.ResumeTiming();
    auto restored = velmora_core::sessions::restore_session(std::move(records), nests, nests[1], pinnedTabs);
    benchmark::DoNotOptimize(restored);
    state.PauseTiming();
    restored.clear();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_RestoreSession)->Arg(0)->Arg(1024)->Unit(benchmark::kMillisecond);

// The same through the exported entry: arguments encoded, decoded, the result encoded and decoded.
// Each argument is lowered as the shell lowers it: encoded straight into a buffer the core made.
static void BM_RestoreSessionEntry(benchmark::State& state) {
  const auto windows = savedSession(static_cast<std::size_t>(state.range(0)));
  const auto lowered = [](const auto& value) {
    CoreCallStatus status{};
    const CoreBuffer buffer = vi::velmora_core_buffer_alloc(static_cast<std::int32_t>(vi::encodedSize(value)), &status);
    if (status.code != 0) std::abort();
    vi::encodeInto(std::span<std::uint8_t>(buffer.data, buffer.len), value);
    return buffer;
  };
  for (auto _ : state) {
    CoreCallStatus status{};
    const CoreBuffer windowsBuffer = lowered(windows);
    const CoreBuffer nestsBuffer = lowered(nests);
    const CoreBuffer lastNestBuffer = lowered(std::optional<std::string>(nests[1]));
    const CoreBuffer pinnedBuffer = lowered(pinnedTabs);
    const CoreBuffer out =
        vi::velmora_core_call_restore_session(windowsBuffer, nestsBuffer, lastNestBuffer, pinnedBuffer, &status);
    auto restored = vi::decode<std::vector<vi::RestoredWindow>>(std::span<const std::uint8_t>(out.data, out.len),
                                                                vi::ReadMode::shell);
    benchmark::DoNotOptimize(restored);
    vi::velmora_core_buffer_free(out, &status);
  }
}
BENCHMARK(BM_RestoreSessionEntry)->Arg(0)->Arg(1024)->Unit(benchmark::kMillisecond);
