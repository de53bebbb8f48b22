// One full reading of the browser's memory with 20 real web views open, as the memory sampler's
// worker does it once a second: listing /proc, walking the descendants, matching each page's
// reported web process to one of them, reading each member's smaps_rollup and turning the reading
// into figures. The pages come from a local server. Needs a display; run it as
//   scripts/with-display dbus-run-session -- build/release/bench/memory/bench_memory_views
//       --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>
#include <gtk/gtk.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "shell/browser/Url.hpp"
#include "shell/memory/MemoryFigures.hpp"
#include "shell/memory/ProcessTree.hpp"
#include "shell/pages/WebPage.hpp"
#include "shell/pages/WebViewFactory.hpp"
#include "shell/pages/memory/PageProcessNamer.hpp"
#include "shell/pages/memory/PageProcessReports.hpp"
#include "tests/support/Display.hpp"
#include "tests/support/MainLoop.hpp"
#include "tests/support/TestServer.hpp"

namespace {

using namespace velmora;

constexpr int viewCount = 20;

struct OpenViews {
  testsupport::TestServer server{testsupport::TestServer::Tls::Off};
  pages::WebViewFactory factory{pages::WebsiteStorage::inMemory, {}};
  std::vector<std::unique_ptr<pages::WebPage>> pages;
  GtkWindow* window = nullptr;
  bool ready = false;

  OpenViews() {
    window = GTK_WINDOW(gtk_window_new());
    GtkWidget* grid = gtk_grid_new();
    gtk_window_set_child(window, grid);
    gtk_window_set_default_size(window, 1000, 800);
    for (int i = 0; i < viewCount; ++i) {
      const std::string path = "/page" + std::to_string(i);
      server.page(path, "<title>Page " + std::to_string(i) + "</title><p>" + std::string(2000, 'x'));
      auto page = std::make_unique<pages::WebPage>(factory.makeWebView(LoginGroup::shared()));
      gtk_widget_set_size_request(page->view().widget(), 200, 160);
      gtk_grid_attach(GTK_GRID(grid), page->view().widget(), i % 5, i / 5, 1, 1);
      pages.push_back(std::move(page));
    }
    gtk_window_present(window);
    for (int i = 0; i < viewCount; ++i)
      pages[static_cast<std::size_t>(i)]->open(*browser::Url::parse(server.url("/page" + std::to_string(i))));
    ready = testsupport::spinUntil([this] { return named().reported.size() == viewCount; }, std::chrono::seconds(60));
  }
  ~OpenViews() {
    pages.clear();
    gtk_window_destroy(window);
  }

  memory::NamedProcesses named() const {
    std::vector<std::pair<std::uint64_t, WebKitWebView*>> views;
    for (std::size_t i = 0; i < pages.size(); ++i) views.emplace_back(i + 1, pages[i]->view().get());
    return pages::namePageProcesses(views);
  }
};

// One set of views for every benchmark here; they live until the program ends.
OpenViews* sharedViews() {
  static OpenViews* views = new OpenViews;
  return views;
}

void BM_ReadTreeWithTwentyWebViews(benchmark::State& state) {
  if (!testsupport::ensureGtk()) {
    state.SkipWithError("no display");
    return;
  }
  OpenViews* views = sharedViews();
  if (!views->ready) {
    state.SkipWithError("the web views did not all report their processes");
    return;
  }
  const memory::NamedProcesses named = views->named();
  memory::ProcessTree tree("/proc", ::geteuid(), static_cast<unsigned>(state.range(0)));
  std::size_t attributed = 0;
  std::size_t processes = 0;
  for (auto _ : state) {
    auto [read, failure] = tree.measure(::getpid(), named);
    auto figures = memory::MemoryFigures::make(read, memory::BudgetSetting{0, 16ull << 30});
    attributed = figures ? figures->bytes.tabs.size() : 0;
    processes = read.processes.size();
    benchmark::DoNotOptimize(figures);
  }
  state.counters["tabs"] = static_cast<double>(attributed);
  state.counters["processes"] = static_cast<double>(processes);
}
// The argument is the number of threads that read the processes' figures: one, and the default.
// The CPU time is the whole process's, helper readers included.
BENCHMARK(BM_ReadTreeWithTwentyWebViews)
    ->Arg(1)
    ->Arg(static_cast<int>(velmora::memory::ProcessTree::defaultReaders()))
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);

// The sampler's reading of a second in which nothing moved: the tree walked from what the last
// listing knew, each member's counters read, no proportional figure read in full (each process is
// read in full again only every few seconds, or when its shared memory moves). Together with the
// full reading above this gives the sampler's cost per second: this + full / the figures' age.
void BM_IncrementalReadingWithTwentyWebViews(benchmark::State& state) {
  if (!testsupport::ensureGtk()) {
    state.SkipWithError("no display");
    return;
  }
  OpenViews* views = sharedViews();
  if (!views->ready) {
    state.SkipWithError("the web views did not all report their processes");
    return;
  }
  const memory::NamedProcesses named = views->named();
  memory::ProcessTree tree("/proc", ::geteuid(), memory::ProcessTree::defaultReaders(),
                           memory::FigureReading::incremental);
  (void)tree.measure(::getpid(), named);
  std::size_t fullReadings = 0;
  std::size_t processes = 0;
  for (auto _ : state) {
    auto [read, failure] = tree.measure(::getpid(), named);
    auto figures = memory::MemoryFigures::make(read, memory::BudgetSetting{0, 16ull << 30});
    fullReadings += tree.lastFullReadings();
    processes = read.processes.size();
    benchmark::DoNotOptimize(figures);
  }
  state.counters["processes"] = static_cast<double>(processes);
  state.counters["read in full"] =
      benchmark::Counter(static_cast<double>(fullReadings), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_IncrementalReadingWithTwentyWebViews)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

}  // namespace
