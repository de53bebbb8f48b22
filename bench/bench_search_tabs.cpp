/*
 * Builds a fixed set of tabs and the prefixes of one query, then times the ranking of the tabs for
 * one prefix per iteration. Both benches step through the prefixes in the same order over the same
 * tabs, so the gap between their figures is what the encoded call adds. Tabs and prefixes are made
 * before the timed loop.
 */
#include <benchmark/benchmark.h>

#include <array>
#include <string>
#include <vector>

#include "core/interface/BufferMemory.hpp"
#include "core/rules/command_bar/Ranking.hpp"
#include "interface/abi/CoreAbi.hpp"
#include "interface/wire/Codec.hpp"

// The command bar ranks the window's open tabs on every key press. These measure one such call
// over 1,000 tabs while a query is typed letter by letter: in process, and through the exported
// entry with the argument buffers made and the result read as the shell does.
namespace vi = velmora_interface;

namespace {

constexpr std::string_view typed = "new york weather";

std::vector<vi::TabEntry> thousandTabs() {
  static constexpr std::array<std::string_view, 8> titles{
      "New York Times - Breaking News", "Weather in New York City", "Newsletter archive",
      "Yorkshire puddings: a recipe",   "The Weather Channel",      "Inbox (3) – mail",
      "Stadtplan von Köln – Übersicht", "Νέα Υόρκη – Βικιπαίδεια",
  };
  static constexpr std::array<std::string_view, 5> hosts{"www.nytimes.test", "weather.test", "news.example.org",
                                                         "www.yorkshire.test", "mail.test"};
  std::vector<vi::TabEntry> tabs;
  tabs.reserve(1000);
  for (std::uint64_t i = 0; i < 1000; ++i) {
    // Eight titles and five hosts pair up the same way again after 40 tabs; the number added to
    // both keeps each title and address distinct.
    std::string title(titles[i % titles.size()]);
    title += " ";
    title += std::to_string(i);
    std::string url = "https://";
    url += hosts[i % hosts.size()];
    url += "/section/" + std::to_string(i) + "?from=home#top";
    // Every tenth tab rests. The last value takes each number from 0 to 999 once, as 7919 shares
    // no factor with 1000: tabs 1 and 2 get 919 and 838.
    tabs.push_back({i, std::move(title), std::move(url), i % 10 != 0,
                    i % 10 == 0 ? vi::TabRest::resting : vi::TabRest::awake, (i * 7919) % 1000});
  }
  return tabs;
}

// The query after each key press: "n", "ne", "new", …
std::vector<std::string> prefixes() {
  std::vector<std::string> out;
  // The query is plain ASCII, so a cut at any byte leaves valid UTF-8. Its 16 characters give 16
  // queries.
  for (std::size_t n = 1; n <= typed.size(); ++n) out.emplace_back(typed.substr(0, n));
  return out;
}

}  // namespace

static void BM_SearchTabsInProcess(benchmark::State& state) {
  const auto tabs = thousandTabs();
  const auto queries = prefixes();
  std::size_t next = 0;
  for (auto _ : state) {
    auto ids = velmora_core::command_bar::search_tabs(queries[next], tabs, std::uint64_t{3}, 8);
    benchmark::DoNotOptimize(ids);
    // Wraps after the last prefix, so the figure is a mean over short and long queries.
    next = (next + 1) % queries.size();
  }
}
BENCHMARK(BM_SearchTabsInProcess)->Unit(benchmark::kMicrosecond);

static void BM_SearchTabsThroughEntry(benchmark::State& state) {
  // Encoded once, outside the loop: the timed part makes argument buffers from these bytes but
  // does not encode the tabs again.
  const auto tabs = vi::encode(thousandTabs());
  const auto active = vi::encode(std::optional<std::uint64_t>{3});
  const auto queries = prefixes();
  std::size_t next = 0;
  for (auto _ : state) {
    CoreCallStatus status{0, {0, 0, nullptr}};
    const CoreBuffer result = vi::velmora_core_call_search_tabs(
        velmora_core::exporting::makeBuffer(std::string_view(queries[next])), velmora_core::exporting::makeBuffer(tabs),
        velmora_core::exporting::makeBuffer(active), 8, &status);
    // The span only views the result's memory, so decoding has to finish before the buffer is
    // freed.
    auto ids = vi::decode<std::vector<std::uint64_t>>(std::span<const std::uint8_t>(result.data, result.len),
                                                      vi::ReadMode::shell);
    benchmark::DoNotOptimize(ids);
    vi::velmora_core_buffer_free(result, &status);
    if (status.code != 0) state.SkipWithError("the entry failed");
    next = (next + 1) % queries.size();
  }
}
BENCHMARK(BM_SearchTabsThroughEntry)->Unit(benchmark::kMicrosecond);
