/*
 * Times four operations on a window model: closing the active tab, moving a chosen tab between two
 * Nests, moving the active tab away, and building the sidebar rows. Each benchmark builds its own
 * window before its loop. Operations that change the window are balanced by a replacement or a
 * move back, so the Nests keep nearly the same size however many iterations run.
 */
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "shell/browser/BrowserModel.hpp"

// A window with 1,000 tabs in the Nest on screen (every tenth pair in a folder) and 19 more Nests
// of 20 tabs each. Target: each operation's median at most 1 ms.
namespace {

using namespace velmora::browser;

constexpr int bigNest = 1000;
constexpr int otherNests = 19;

std::unique_ptr<BrowserModel> makeWindow() {
  auto model = std::make_unique<BrowserModel>(std::make_shared<TabCounters>(), "N0");
  for (int i = 0; i < bigNest; ++i) {
    auto tab = model->makeTab();
    PageState page;
    page.url = Url::parse("https://site" + std::to_string(i) + ".example/");
    page.title = "Page " + std::to_string(i);
    tab->page.set(page);
    model->appendTab("N0", tab);
  }
  // The step of 50 gives 20 folders, at indexes 0, 50 and so on up to 950. The list is read again
  // on each pass, so an index applies to the order the earlier folders left.
  for (int i = 0; i < bigNest; i += 50) {
    const auto tabs = model->tabs();
    model->newFolder(tabs[static_cast<std::size_t>(i)]->id);
  }
  for (int n = 1; n <= otherNests; ++n) {
    for (int i = 0; i < 20; ++i) model->appendTab("N" + std::to_string(n), model->makeTab());
  }
  model->setActiveTab(model->tabs()[bigNest / 2]->id);
  return model;
}

void closeActiveTab(benchmark::State& state) {
  auto model = makeWindow();
  for (auto _ : state) {
    const auto id = *model->activeTabID();
    benchmark::DoNotOptimize(model->closeTab(id, WakeNext::yes));
    // The replacement is made with the timer stopped. It goes after the tab that became active on
    // closing and is then made active itself, so the next pass closes a tab in a Nest of the same
    // size.
    state.PauseTiming();
    auto tab = model->makeTab();
    model->insertTabAfter("N0", tab, *model->activeTabID());
    model->setActiveTab(tab->id);
    state.ResumeTiming();
  }
}

void moveTabToAnotherNest(benchmark::State& state) {
  auto model = makeWindow();
  const auto id = model->tabs()[bigNest / 3]->id;
  // Flips on each pass: the first move goes to N7, the second back to N0. Both directions are
  // timed, and N7 holds 20 or 21 tabs.
  bool there = false;
  for (auto _ : state) {
    auto moved = velmora::base::runUntilDone(model->moveTabToNest(id, there ? "N0" : "N7"));
    benchmark::DoNotOptimize(moved);
    there = !there;
  }
}

// The tab in front moves: its list also gets the core's next active tab.
void moveActiveTabToAnotherNest(benchmark::State& state) {
  auto model = makeWindow();
  for (auto _ : state) {
    const auto id = *model->activeTabID();
    auto moved = velmora::base::runUntilDone(model->moveTabToNest(id, "N7"));
    benchmark::DoNotOptimize(moved);
    // The way back is not timed. The tab must be made active again, or the next pass would move a
    // different one.
    state.PauseTiming();
    velmora::base::runUntilDone(model->moveTabToNest(id, "N0"));
    model->setActiveTab(id);
    state.ResumeTiming();
  }
}

void sidebarRows(benchmark::State& state) {
  auto model = makeWindow();
  for (auto _ : state) benchmark::DoNotOptimize(model->rows());
}

BENCHMARK(closeActiveTab)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(moveTabToAnotherNest)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(moveActiveTabToAnotherNest)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(sidebarRows)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace
