// The sidebar's tab list with 1,000 tabs (ten pinned, folders of ten among the loose tabs): the
// document's layout computed from its rows, and a whole update after one tab's title changed, which
// reuses every row view by id, updates each and computes the layout again. The figure that counts is
// the median of the update (target 2 ms).
#include <benchmark/benchmark.h>
#include <gtk/gtk.h>
#include <gtkmm/init.h>

#include <string>
#include <vector>

#include "shell/sidebar/ListLayout.hpp"
#include "shell/sidebar/TabListView.hpp"

namespace {

using namespace velmora::sidebar;
using velmora_interface::DragRow;

constexpr int kTabs = 1000;
constexpr int kPinned = 10;

std::vector<ListRowInput> rows() {
  std::vector<ListRowInput> out;
  std::uint64_t folder = 100000;
  for (int i = 0; i < kTabs; ++i) {
    if (i >= kPinned && i % 50 == 0) {
      ListRowInput row;
      row.kind = ListRowInput::Kind::folder;
      row.id = ++folder;
      row.folder = FolderRowContent{"Folder " + std::to_string(folder), true, false, std::nullopt};
      out.push_back(row);
    }
    ListRowInput row;
    row.kind = i < kPinned ? ListRowInput::Kind::pinned : ListRowInput::Kind::tab;
    row.id = static_cast<std::uint64_t>(i + 1);
    row.indented = i >= kPinned && i % 50 < 10;
    const std::string title = "Page " + std::to_string(i) + " of a site with a longer title";
    row.tab = TabRowContent{title, velmora::browser::TabTile::letter("P"), i % 7 == 0,
                            i % 7 == 0 ? std::optional<std::string>("resting") : std::nullopt};
    out.push_back(row);
  }
  return out;
}

void BM_ListLayout(benchmark::State& state) {
  std::vector<int> views(kTabs + 40);
  ListLayoutInput input;
  input.width = 263;
  input.pinnedSection = &views[0];
  input.hasHeader = true;
  input.newTabRow = &views[1];
  input.placeholder = &views[2];
  for (int i = 0; i < kTabs; ++i) {
    const auto id = static_cast<std::uint64_t>(i + 1);
    LayoutRow row{&views[static_cast<std::size_t>(i + 3)], DragRow{DragRow::Tab{id}}, i % 50 < 10};
    if (i < kPinned) {
      row.row = DragRow{DragRow::Pinned{id}};
      input.pinnedRows.push_back(row);
    } else {
      input.rows.push_back(row);
    }
  }
  for (auto _ : state) benchmark::DoNotOptimize(computeListLayout(input));
}
BENCHMARK(BM_ListLayout)->Unit(benchmark::kMicrosecond)->Repetitions(10)->ReportAggregatesOnly(true);

void BM_ShowAfterOneTabChanged(benchmark::State& state) {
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
    return;
  }
  TabListView list(velmora::kit::Shape::rounded, "Ctrl+T");
  std::vector<ListRowInput> content = rows();
  list.show(content, 1, "No tabs in Home");
  int turn = 0;
  for (auto _ : state) {
    content[500].tab.title = "Changed " + std::to_string(++turn);
    list.show(content, 1, "No tabs in Home");
    benchmark::DoNotOptimize(list.document().computeLayout(263));
  }
}
BENCHMARK(BM_ShowAfterOneTabChanged)->Unit(benchmark::kMillisecond)->Repetitions(10)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
