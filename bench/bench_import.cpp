#include <benchmark/benchmark.h>

#include <string>

#include "bench/ImportFiles.hpp"
#include "core/import/arc/ArcReader.hpp"
#include "core/import/chrome/ChromeReader.hpp"

// Reading large import files: a Chrome bookmarks file of about 50 MB and an Arc sidebar file of
// about 20 MB, both shaped like the real files (many members the readers pass over).
namespace {

using velmora_bench::arcSidebar;
using velmora_bench::chromeBookmarks;

void BM_ChromeBookmarks50MB(benchmark::State& state) {
  const std::string file = chromeBookmarks(50u * 1024 * 1024);
  for (auto _ : state) {
    auto bar = velmora_import::chrome::bookmark_bar(file);
    if (!bar) state.SkipWithError(bar.error().c_str());
    benchmark::DoNotOptimize(bar);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size()));
}
BENCHMARK(BM_ChromeBookmarks50MB)->Unit(benchmark::kMillisecond)->MinTime(2);

void BM_ArcSidebar20MB(benchmark::State& state) {
  const std::string file = arcSidebar(20u * 1024 * 1024);
  for (auto _ : state) {
    auto parsed = velmora_import::arc::parse(file);
    if (!parsed) state.SkipWithError(parsed.error().c_str());
    benchmark::DoNotOptimize(parsed);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size()));
}
BENCHMARK(BM_ArcSidebar20MB)->Unit(benchmark::kMillisecond)->MinTime(2);

}  // namespace
