// One keystroke in the history page's search field, as the user meets it: the history page's model
// asks the storage gateway for the first page of matching history over an encrypted store of
// 1,000,000 visits of 50,000 pages, and the page view shows the rows that answer (model and view,
// laid out, no drawing). The figures that count are the median keystroke ("median_ms", against one
// frame: 16 ms) and the store's part of it ("store_ms": from the question to the gateway's answer),
// and the first keystroke one second after the store opened at a start ("first_ms", one frame too).
// The rest is split in three: "apply_ms" from the answer until the model holds the new rows,
// "follow_ms" until the view shows them, and "layout_ms" laying them out. Most steady keystrokes
// narrow the words without changing what is listed, so the view has nothing new to show; the
// steady keystrokes that did change the list are measured apart ("changed_median_ms"), as the
// like-for-like figure for a first keystroke, which always shows a new list.
#include <benchmark/benchmark.h>
#include <glib.h>
#include <gtk/gtk.h>
#include <gtkmm/init.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "bench/FirstKeystroke.hpp"
#include "bench/HistoryFill.hpp"
#include "shell/base/Clock.hpp"
#include "shell/history/views/HistoryView.hpp"
#include "shell/kit/ChildPlacement.hpp"
#include "shell/storage/Storage.hpp"

namespace {

using namespace velmora;
using Clock = std::chrono::steady_clock;

using namespace velmora_bench;

// The gateway, timing each first-page read from the question to the answer.
class TimedReading final : public HistoryReading {
 public:
  explicit TimedReading(Storage& storage) : storage_(storage) {}
  double lastMs = 0;
  int answered = 0;
  Clock::time_point answeredAt;

  bool isOpen() const override { return storage_.isOpen(); }
  base::Task<StorageAnswer<storage::HistoryPage>> historyPage(std::string words, std::vector<StorageDate> dayStarts,
                                                              StorageDate fromDay, StorageDate oldest) override {
    const auto start = Clock::now();
    auto page = co_await storage_.historyPage(std::move(words), std::move(dayStarts), fromDay, oldest);
    answeredAt = Clock::now();
    lastMs = std::chrono::duration<double, std::milli>(answeredAt - start).count();
    ++answered;
    co_return page;
  }
  base::Task<StorageAnswer<std::vector<velmora_interface::RecentPage>>> recentPages() override {
    co_return co_await storage_.recentPages();
  }
  base::Task<StorageAnswer<void>> removeHistoryItem(std::string url) override {
    co_return co_await storage_.removeHistoryItem(std::move(url));
  }
  base::Task<StorageAnswer<std::uint64_t>> clearHistory(std::optional<StorageDate> from) override {
    co_return co_await storage_.clearHistory(from);
  }
  base::Task<StorageAnswer<std::uint64_t>> pruneHistory(StorageDate before) override {
    co_return co_await storage_.pruneHistory(before);
  }

 private:
  Storage& storage_;
};

void runMainContext() {
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
}

// Lays the page out at a window's size, which makes and fills the row views in view.
void layOut(history::HistoryView& view) {
  int minimum = 0, natural = 0, minBase = 0, natBase = 0;
  view.measure(Gtk::Orientation::VERTICAL, 900, minimum, natural, minBase, natBase);
  kit::place(view, {0, 0, 900, 1000});
}

bool hasDisplay(benchmark::State& state) {
  static const bool display = [] {
    g_setenv("GSK_RENDERER", "cairo", TRUE);
    if (!gtk_init_check()) return false;
    Gtk::init_gtkmm_internals();
    return true;
  }();
  if (!display) {
    state.SkipWithError("no display: run under scripts/with-display");
    for (auto _ : state) {
    }
  }
  return display;
}

// The history page over a gateway, shown with its first page, as the user opens it.
struct ShownPage {
  explicit ShownPage(Storage& storage) : reading(storage) {
    base::spawn(model->show());
    turnUntil([&] { return reading.answered > 0; });
    runMainContext();
    layOut(view);
  }
  // The first keystroke after a start, and what it showed.
  void press() { type("w"); }
  void report(benchmark::State& state) {
    state.counters["store_ms"] = reading.lastMs;
    state.counters["apply_ms"] = applyMs;
    state.counters["follow_ms"] = followMs;
    state.counters["layout_ms"] = layoutMs;
    if (view.shownRows() != model->rows.peek()) state.SkipWithError("the view does not show the model's rows");
  }
  // One keystroke: the words asked for, the answer shown and laid out.
  void type(const std::string& words) {
    const int asked = reading.answered;
    base::spawn(model->search(words));
    turnUntil([&] { return reading.answered > asked; });
    // The view follows the model one turn later, then lays out the rows in view.
    const auto answered = Clock::now();
    applyMs = std::chrono::duration<double, std::milli>(answered - reading.answeredAt).count();
    runMainContext();
    const auto followed = Clock::now();
    layOut(view);
    followMs = std::chrono::duration<double, std::milli>(followed - answered).count();
    layoutMs = std::chrono::duration<double, std::milli>(Clock::now() - followed).count();
  }
  double applyMs = 0;
  double followMs = 0;
  double layoutMs = 0;

  TimedReading reading;
  base::ManualClock clock;
  history::HistoryEdits edits{reading, clock};
  StorageDate now = dateFromMilliseconds(kStart + 730 * kDay);
  std::shared_ptr<history::HistoryModel> model = std::make_shared<history::HistoryModel>(
      edits, history::HistoryCalendar::current(), [now = now] { return now; },
      [] { return history::KeepHistory::year; });
  history::HistoryView view{model, 1, kit::Shape::rounded};
};

void BM_FirstHistorySearchKeystroke(benchmark::State& state) {
  if (!hasDisplay(state)) return;
  timeFirstKeystroke(state, [](Storage& storage) { return std::make_unique<ShownPage>(storage); });
}
BENCHMARK(BM_FirstHistorySearchKeystroke)->Apply(firstKeystrokeRows);

void BM_HistorySearchKeystroke(benchmark::State& state) {
  if (!hasDisplay(state)) return;
  ShownPage page(FilledDatabase::shared().filler());

  // Words typed letter by letter, then erased, over and over.
  const std::string typed = "weather news";
  std::vector<std::string> texts;
  for (std::size_t n = 1; n <= typed.size(); ++n) texts.push_back(typed.substr(0, n));
  for (std::size_t n = typed.size() - 1; n >= 1; --n) texts.push_back(typed.substr(0, n));
  texts.push_back("");

  std::vector<double> times;
  std::vector<double> storeTimes;
  std::vector<double> followTimes;
  std::vector<double> layoutTimes;
  std::vector<double> applyTimes;
  std::vector<double> changedTimes;
  std::size_t next = 0;
  for (auto _ : state) {
    const auto before = page.model->rows.peek();
    const auto start = Clock::now();
    page.type(texts[next++ % texts.size()]);
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    times.push_back(ms);
    if (page.model->rows.peek() != before) changedTimes.push_back(ms);
    applyTimes.push_back(page.applyMs);
    storeTimes.push_back(page.reading.lastMs);
    followTimes.push_back(page.followMs);
    layoutTimes.push_back(page.layoutMs);
    benchmark::DoNotOptimize(page.view.table().madeRows());
    if (page.view.shownRows() != page.model->rows.peek())
      state.SkipWithError("the view does not show the model's rows");
  }
  std::sort(times.begin(), times.end());
  std::sort(storeTimes.begin(), storeTimes.end());
  state.counters["median_ms"] = times[times.size() / 2];
  state.counters["p90_ms"] = times[times.size() * 9 / 10];
  state.counters["store_ms"] = storeTimes[storeTimes.size() / 2];
  std::sort(followTimes.begin(), followTimes.end());
  std::sort(layoutTimes.begin(), layoutTimes.end());
  std::sort(applyTimes.begin(), applyTimes.end());
  state.counters["apply_ms"] = applyTimes[applyTimes.size() / 2];
  state.counters["follow_ms"] = followTimes[followTimes.size() / 2];
  state.counters["layout_ms"] = layoutTimes[layoutTimes.size() / 2];
  state.counters["rows"] = static_cast<double>(page.model->rows.peek().size());
  std::sort(changedTimes.begin(), changedTimes.end());
  if (!changedTimes.empty()) state.counters["changed_median_ms"] = changedTimes[changedTimes.size() / 2];
  state.counters["changed"] = static_cast<double>(changedTimes.size());
}
BENCHMARK(BM_HistorySearchKeystroke)->Unit(benchmark::kMillisecond)->Iterations(96);

}  // namespace

BENCHMARK_MAIN();
