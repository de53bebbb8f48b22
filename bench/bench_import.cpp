#include <benchmark/benchmark.h>

#include <string>

#include "bench/ImportFiles.hpp"
#include "core/import/arc/ArcReader.hpp"
#include "core/import/chrome/ChromeReader.hpp"

// Reading large import files: a Chrome bookmarks file of about 50 MB and an Arc sidebar file of
// about 20 MB, both shaped like the real files (many members the readers pass over). Each is read
// as an import reads its files, one after another into the same buffers, and, in the rows named
// "Fresh", into buffers of its own, as a single file read once is.
namespace {

namespace json = velmora_import::json;

using velmora_bench::arcSidebar;
using velmora_bench::chromeBookmarks;

void BM_ChromeBookmarks50MB(benchmark::State& state) {
  const std::string file = chromeBookmarks(50u * 1024 * 1024);
  json::Buffers buffers;
  const bool fresh = state.range(0) != 0;
  for (auto _ : state) {
    auto bar = velmora_import::chrome::bookmark_bar(file, {.buffers = fresh ? nullptr : &buffers});
    if (!bar) state.SkipWithError(bar.error().c_str());
    benchmark::DoNotOptimize(bar);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size()));
}
BENCHMARK(BM_ChromeBookmarks50MB)->ArgName("Fresh")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2);

void BM_ArcSidebar20MB(benchmark::State& state) {
  const std::string file = arcSidebar(20u * 1024 * 1024);
  json::Buffers buffers;
  const bool fresh = state.range(0) != 0;
  for (auto _ : state) {
    auto parsed = velmora_import::arc::parse(file, {.buffers = fresh ? nullptr : &buffers});
    if (!parsed) state.SkipWithError(parsed.error().c_str());
    benchmark::DoNotOptimize(parsed);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size()));
}
BENCHMARK(BM_ArcSidebar20MB)->ArgName("Fresh")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2);

}  // namespace
