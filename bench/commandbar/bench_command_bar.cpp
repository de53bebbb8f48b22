// One key press in the command bar, as the user meets it: the model classifies the text and ranks
// 1,000 open tabs through the core, asks the storage gateway for history over a store of 1,000,000
// visits of 50,000 pages, and rebuilds its rows when the answer is back (no drawing). The figures
// that count, against one frame (16 ms): the median key press ("median_ms") and the first key press
// one second after the store opened at a start ("first_ms").
#include <benchmark/benchmark.h>
#include <glib.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "bench/FirstKeystroke.hpp"
#include "bench/HistoryFill.hpp"
#include "shell/base/Task.hpp"
#include "shell/commandbar/CommandBarModel.hpp"
#include "shell/storage/Storage.hpp"

namespace {

namespace vi = velmora_interface;
using namespace velmora;
using namespace velmora::commandbar;

using namespace velmora_bench;

// A thousand tabs of one window.
class ThousandTabs : public CommandBarTabs {
 public:
  ThousandTabs() {
    static constexpr std::array<std::string_view, 8> titles{
        "New York Times - Breaking News", "Weather in New York City", "Newsletter archive",
        "Yorkshire puddings: a recipe",   "The Weather Channel",      "Inbox (3) – mail",
        "Stadtplan von Köln – Übersicht", "Νέα Υόρκη – Βικιπαίδεια",
    };
    for (std::uint64_t i = 0; i < 1000; ++i) {
      TabFacts tab;
      tab.searchable.id = i + 1;
      tab.searchable.title = std::string(titles[i % titles.size()]) + " " + std::to_string(i);
      tab.searchable.url = "https://host" + std::to_string(i % 37) + ".test/section/" + std::to_string(i) + "#top";
      tab.searchable.hasPage = i % 10 != 0;
      tab.searchable.rest = i % 10 == 0 ? vi::TabRest::resting : vi::TabRest::awake;
      tab.searchable.lastFront = (i * 7919) % 1000;
      tab.memoryFigure = std::to_string(40 + i % 300) + " MB";
      tabs_.push_back(std::move(tab));
    }
  }
  std::vector<TabFacts> tabs() const override { return tabs_; }
  std::optional<std::uint64_t> activeTabID() const override { return 1; }
  bool activeAddressIsSecure() const override { return true; }
  std::string addressText() const override { return tabs_.front().searchable.url; }
  bool holds(std::uint64_t id) const override { return id >= 1 && id <= tabs_.size(); }
  void openAddress(const std::string&, OpenIn) override {}
  void selectTab(std::uint64_t) override {}

 private:
  std::vector<TabFacts> tabs_;
};

// The gateway, counting the answers that came back.
class CountedHistory : public storage::CommandBarHistory {
 public:
  explicit CountedHistory(Storage& storage) : storage_(storage) {}
  int asked = 0;
  int answered = 0;

  base::Task<std::optional<std::vector<storage::CommandBarPage>>> commandBarHistory(
      std::string words, std::vector<std::string> leaveOut) override {
    ++asked;
    auto pages = co_await storage_.commandBarHistory(std::move(words), std::move(leaveOut));
    ++answered;
    co_return pages;
  }
  base::Task<std::optional<std::vector<storage::CommandBarPage>>> siteHistory(std::string url) override {
    co_return co_await storage_.siteHistory(std::move(url));
  }

 private:
  Storage& storage_;
};

// The command bar over a thousand tabs and the gateway, opened for a new tab.
class OpenedBar {
 public:
  OpenedBar(ThousandTabs& tabs, Storage& storage)
      : history_(storage), model_(tabs, {{}, &history_, [] { return vi::SearchEngine::google; }}) {
    model_.open(CommandBarModel::Purpose::newTab);
  }
  void press() {
    const int asked = history_.asked;
    model_.textChanged("n");
    // The model asks in its next turn: the press ends once that question is answered.
    turnUntil([&] { return history_.asked > asked && history_.answered == history_.asked; });
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
  }
  void report(benchmark::State&) { benchmark::DoNotOptimize(model_.groups()); }

 private:
  CountedHistory history_;
  CommandBarModel model_;
};

void BM_FirstKeyPress(benchmark::State& state) {
  ThousandTabs tabs;
  timeFirstKeystroke(state, [&](Storage& storage) { return std::make_unique<OpenedBar>(tabs, storage); });
}
BENCHMARK(BM_FirstKeyPress)->Apply(firstKeystrokeRows);

void BM_KeyPress(benchmark::State& state) {
  // The encrypted file the first key press is timed over, filled once per run; its tables are warm by now.
  Storage& storage = FilledDatabase::shared().filler();
  ThousandTabs tabs;
  CountedHistory history(storage);
  CommandBarModel model(tabs, {{}, &history, [] { return vi::SearchEngine::google; }});
  model.open(CommandBarModel::Purpose::newTab);

  // The query typed letter by letter, then erased, over and over.
  const std::string typed = "new york weather";
  std::vector<std::string> texts;
  for (std::size_t n = 1; n <= typed.size(); ++n) texts.push_back(typed.substr(0, n));
  for (std::size_t n = typed.size() - 1; n >= 2; --n) texts.push_back(typed.substr(0, n));
  // The first search reads the pages and their visits into memory; that is not a key press.
  model.textChanged("warm up");
  while (history.asked == 0 || history.answered < history.asked) g_main_context_iteration(nullptr, TRUE);

  std::vector<double> times;
  std::size_t next = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const int asked = history.asked;
    model.textChanged(texts[next++ % texts.size()]);
    // The model asks in its next turn; the press ends once that question is answered.
    while (history.asked == asked || history.answered < history.asked) g_main_context_iteration(nullptr, TRUE);
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    benchmark::DoNotOptimize(model.groups());
  }
  std::sort(times.begin(), times.end());
  state.counters["median_ms"] = times[times.size() / 2];
  state.counters["p90_ms"] = times[times.size() * 9 / 10];
}
BENCHMARK(BM_KeyPress)->Unit(benchmark::kMillisecond)->Iterations(200);

}  // namespace
