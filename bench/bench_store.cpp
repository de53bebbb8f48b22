/*
 * Times store operations against one prepared database file per mode. storeFor creates and fills
 * the file when a benchmark first asks for its mode and then hands the same open store to later
 * ones, so the fill stays outside the timed loops. Visits added by BM_RecordVisit therefore stay
 * in the data that benchmarks after it read. The reading benchmarks also check the shape of their
 * answers, so that an empty result is reported as an error instead of passing for a fast one.
 */
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/store/storage/Store.hpp"

// The store with a million visits over two years, encrypted and (to show what encryption costs)
// unencrypted: recording a visit, one day of the history page, a word search, the command bar's
// history for a two-letter prefix and for the opened page's site, and opening the file.
namespace {

using velmora_core::storage::Store;
namespace engine = velmora_store::store;

constexpr std::int64_t kDay = 86'400'000;
constexpr std::int64_t kDays = 730;
// The integer division drops the started day: 19,675 whole days remain, which gives
// 1,699,920,000,000.
constexpr std::int64_t kStart = 1'700'000'000'000 / kDay * kDay;  // a UTC midnight
constexpr int kItems = 50'000;
constexpr int kVisits = 1'000'000;
const std::string kKey = "00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff";

// The values are the benchmark arguments themselves, so state.range(0) casts straight back to a
// mode.
enum Mode : std::int64_t { unencrypted = 0, encrypted = 1 };

std::filesystem::path folder() {
  // Never destroyed: the clean-up at exit runs after static destructors may have run.
  static const auto* path = [] {
    // mkdtemp replaces the X characters in place, so the pattern has to be a writable string.
    std::string pattern = (std::filesystem::temp_directory_path() / "velmora-bench-XXXXXX").string();
    auto* made = new std::filesystem::path(::mkdtemp(pattern.data()));
    // The handler calls folder() only at exit, when the static is set; a call during this
    // initialisation would re-enter it.
    std::atexit([] { std::filesystem::remove_all(folder()); });
    return made;
  }();
  return *path;
}

std::string pathOf(Mode mode) { return (folder() / (mode == encrypted ? "keyed.db" : "plain.db")).string(); }

engine::StoreResult<engine::Store> openEngine(Mode mode) {
  return mode == encrypted ? engine::Store::open(pathOf(mode), kKey, kStart)
                           : engine::Store::open_without_key(pathOf(mode), kStart);
}

// Titles from a small vocabulary, so that a prefix matches a realistic share of pages.
void fill(engine::Store& store) {
  // Page 167 is titled "garden paris page 167": 167 % 20 is 7 and 167 / 20 is 8. Visits lie 63,072
  // ms apart, so the last falls just short of 730 days. As 7919 shares no factor with 50,000, each
  // run of 50,000 visits reaches every page once, which makes 20 visits per page. Pages go in
  // before the visits that name their ids, all in one transaction.
  const std::string sql =
      "CREATE TEMP TABLE words (n INTEGER PRIMARY KEY, w TEXT);"
      "INSERT INTO words (n, w) VALUES (0, 'news'), (1, 'weather'), (2, 'recipes'), (3, 'travel'), (4, 'music'),"
      " (5, 'football'), (6, 'network'), (7, 'garden'), (8, 'paris'), (9, 'history'), (10, 'photos'), (11, 'maps'),"
      " (12, 'shopping'), (13, 'science'), (14, 'movies'), (15, 'banking'), (16, 'health'), (17, 'python'),"
      " (18, 'cooking'), (19, 'books');"
      "BEGIN;"
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
      std::to_string(kItems) +
      ")"
      " INSERT INTO history_items (id, url, title) SELECT i, 'https://site' || (i % 700) || '.example/page/' || i,"
      " (SELECT w FROM words WHERE n = i % 20) || ' ' || (SELECT w FROM words WHERE n = (i / 20) % 20) || ' page ' || i"
      " FROM n;"
      "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < " +
      std::to_string(kVisits - 1) +
      ")"
      " INSERT INTO history_visits (item_id, visited_at) SELECT (i * 7919) % " +
      std::to_string(kItems) + " + 1, " + std::to_string(kStart) + " + i * " + std::to_string(kDays * kDay / kVisits) +
      " FROM n;"
      "COMMIT;";
  if (!store.connection().executeBatch(sql.c_str())) std::abort();
}

// One store per mode, filled on first use and kept for every benchmark.
Store& storeFor(Mode mode) {
  static std::map<Mode, std::unique_ptr<Store>> stores;
  // A mode asked for the first time gets an empty slot, so null means that its file is not filled
  // yet.
  auto& slot = stores[mode];
  if (!slot) {
    auto opened = openEngine(mode);
    if (!opened) std::abort();
    fill(*opened);
    slot = std::make_unique<Store>(std::move(*opened));
  }
  return *slot;
}

std::vector<std::int64_t> dayStarts() {
  std::vector<std::int64_t> days;
  // Newest day first, 731 entries: index 0 is day 730, just after the filled visits, and index 730
  // is kStart.
  for (std::int64_t d = kDays; d >= 0; --d) days.push_back(kStart + d * kDay);
  return days;
}

void BM_RecordVisit(benchmark::State& state) {
  auto& store = storeFor(static_cast<Mode>(state.range(0)));
  std::int64_t i = 0;
  for (auto _ : state) {
    const auto url = "https://site" + std::to_string(i % 700) + ".example/page/" + std::to_string(i % kItems + 1);
    // Stamped from the end of the two years on, one millisecond apart, so these visits are newer
    // than the filled ones and leave the day BM_HistoryPageOneDay reads as it was.
    if (!store.record_visit(url, kStart + kDays * kDay + i, std::nullopt)) state.SkipWithError("record failed");
    ++i;
  }
}

void BM_HistoryPageOneDay(benchmark::State& state) {
  auto& store = storeFor(static_cast<Mode>(state.range(0)));
  const auto days = dayStarts();
  for (auto _ : state) {
    // Index 300 is day 430, well inside the filled range, with about 1,370 visits.
    auto page = store.history_page("", days, days[300], 0);
    if (!page || page->days.size() != 1) state.SkipWithError("unexpected page");
    benchmark::DoNotOptimize(page);
  }
}

void BM_HistoryWordSearch(benchmark::State& state) {
  auto& store = storeFor(static_cast<Mode>(state.range(0)));
  const auto days = dayStarts();
  for (auto _ : state) {
    // The fill gives 125 pages a title starting with these two words, as the word pairs repeat
    // every 400 pages.
    auto page = store.history_page("garden paris", days, days[0], 0);
    if (!page || page->days.empty()) state.SkipWithError("no match");
    benchmark::DoNotOptimize(page);
  }
}

void BM_CommandBarTwoLetters(benchmark::State& state) {
  auto& store = storeFor(static_cast<Mode>(state.range(0)));
  for (auto _ : state) {
    // Two words of the vocabulary, news and network, start with these letters. About 19 % of the
    // filled titles hold at least one of them, far more than the four hits asked for.
    auto hits = store.command_bar_history("ne", {}, 4);
    if (!hits || hits->size() != 4) state.SkipWithError("no hits");
    benchmark::DoNotOptimize(hits);
  }
}

void BM_CommandBarSiteHistory(benchmark::State& state) {
  auto& store = storeFor(static_cast<Mode>(state.range(0)));
  for (auto _ : state) {
    // The fill puts 72 pages on this site (7, 707, 1407 and so on), so four hits are there to
    // find.
    auto hits = store.site_history("https://site7.example/page/7", 4);
    if (!hits || hits->size() != 4) state.SkipWithError("no hits");
    benchmark::DoNotOptimize(hits);
  }
}

// The file has to exist and be filled before the loop. The store that filled it stays open
// meanwhile, and each pass also times the closing, as the opened store is destroyed at the end of
// the loop body.
void BM_Open(benchmark::State& state) {
  const auto mode = static_cast<Mode>(state.range(0));
  (void)storeFor(mode);
  for (auto _ : state) {
    auto opened = openEngine(mode);
    if (!opened) state.SkipWithError("open failed");
    benchmark::DoNotOptimize(opened);
  }
}

// Gives a benchmark one row per mode, the unencrypted one first.
void modes(benchmark::internal::Benchmark* b) { b->ArgName("encrypted")->Arg(unencrypted)->Arg(encrypted); }

}  // namespace

BENCHMARK(BM_RecordVisit)->Apply(modes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HistoryPageOneDay)->Apply(modes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HistoryWordSearch)->Apply(modes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CommandBarTwoLetters)->Apply(modes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CommandBarSiteHistory)->Apply(modes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Open)->Apply(modes)->Unit(benchmark::kMillisecond);
