#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "bench/ImportFiles.hpp"
#include "shell/base/Task.hpp"
#include "shell/base/tests/TemporaryFolder.hpp"
#include "shell/import/Importer.hpp"

// A 50 MB Chrome bookmarks file and a 20 MB Arc sidebar file laid out in a home folder as the
// browsers leave them, imported through the import source as the setup does: the file read under
// the core's limit, parsed, turned into Nests and carried back across the core interface. The
// files are written before the timed loop; each timed iteration is one whole import.
//
// Figures are taken from a release build on two cores, medians of several repetitions:
//   cmake --preset release && cmake --build --preset release --target bench_import_source
//   taskset -c 0,1 build/release/bench/import/bench_import_source
//       --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
namespace {

namespace vi = velmora_interface;

void write(const std::filesystem::path& file, const std::string& text) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

vi::ImportNaming naming() { return vi::ImportNaming{{"Home"}, "Chrome", "Untitled folder"}; }

// Times `read` (one import through the source) over the file's bytes.
template <class Read>
void timeImports(benchmark::State& state, std::size_t bytes, Read read) {
  for (auto _ : state) {
    auto imported = velmora::base::runUntilDone(read());
    if (!imported) state.SkipWithError("the import failed");
    benchmark::DoNotOptimize(imported);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

void BM_ImportSourceChrome50MB(benchmark::State& state) {
  velmora::base::testing::TemporaryFolder home;
  const auto chrome = home.path() / ".config/google-chrome";
  const std::string bookmarks = velmora_bench::chromeBookmarks(50u * 1024 * 1024);
  write(chrome / "Local State", R"({"profile": {"info_cache": {"Default": {"name": "Personal"}}}})");
  write(chrome / "Default/Bookmarks", bookmarks);
  velmora::import::Importer importer(home.path());
  timeImports(state, bookmarks.size(), [&] { return importer.readChrome(naming()); });
}
BENCHMARK(BM_ImportSourceChrome50MB)->Unit(benchmark::kMillisecond)->MinTime(2)->UseRealTime();

void BM_ImportSourceArc20MB(benchmark::State& state) {
  velmora::base::testing::TemporaryFolder home;
  const std::string sidebar = velmora_bench::arcSidebar(20u * 1024 * 1024);
  write(home.path() / ".config/Arc/StorableSidebar.json", sidebar);
  velmora::import::Importer importer(home.path());
  timeImports(state, sidebar.size(), [&] { return importer.readArc(naming()); });
}
BENCHMARK(BM_ImportSourceArc20MB)->Unit(benchmark::kMillisecond)->MinTime(2)->UseRealTime();

}  // namespace
