/*
 * Derives the words and rows of the list and done cards from the state, the browser and the ticks,
 * keeping nothing between calls. A function asked about a state it doesn't serve answers with an
 * empty string or list, so callers needn't check first. Wording that differs between browsers
 * comes from SetupWords, and nestAt() is the one place where a row is turned into an imported
 * Nest.
 */
#include "shell/setup/ImportChoices.hpp"

#include <fmt/core.h>

#include <algorithm>

#include "shell/setup/SetupWords.hpp"

namespace velmora::setup {

namespace {

const velmora_interface::ImportNest* nestAt(const State& state, Row row) {
  const auto* list = std::get_if<state::List>(&state);
  // The sign is checked before the cast below, which would turn -1 into a huge index.
  if (!list || row.isFavorites() || row.index < 0) return nullptr;
  if (static_cast<std::size_t>(row.index) >= list->import.nests.size()) return nullptr;
  return &list->import.nests[static_cast<std::size_t>(row.index)];
}

}  // namespace

std::vector<Row> importRows(const State& state) {
  const auto* list = std::get_if<state::List>(&state);
  if (!list) return {};
  std::vector<Row> rows;
  if (!list->import.favorites.empty()) rows.push_back(Row::favorites());
  // A row carries the Nest's position in the import, so it has meaning only for the list it was
  // made from.
  for (std::size_t i = 0; i < list->import.nests.size(); ++i) rows.push_back(Row::nest(static_cast<int>(i)));
  return rows;
}

std::string rowTitle(const State& state, Row row) {
  if (!is<state::List>(state)) return "";
  if (row.isFavorites()) return "Favorites";
  const auto* nest = nestAt(state, row);
  return nest ? nest->name : "";
}

std::string rowDetail(const State& state, Browser browser, Row row) {
  const auto* list = std::get_if<state::List>(&state);
  if (!list) return "";
  if (row.isFavorites()) {
    const std::size_t n = list->import.favorites.size();
    // One favourite needs its own sentence because the verb changes with the number too: "1 tab,
    // becomes", "2 tabs, become".
    return n == 1 ? "1 tab, becomes a pinned tab" : fmt::format("{} tabs, become pinned tabs", n);
  }
  const auto* nest = nestAt(state, row);
  return nest ? SetupWords::of(browser).rowDetail(nest->folders, nest->tabs) : "";
}

std::string cardLine(const State& state, Browser browser) {
  if (is<state::MakeDefault>(state)) return "Links you open from your mail, chat and other apps will open in Velmora.";
  if (is<state::Budget>(state)) {
    return "Velmora shows its memory against this figure and tells you when it gets close. You can change it any "
           "time in Settings.";
  }
  const auto* list = std::get_if<state::List>(&state);
  if (!list) return "";
  const auto nests = static_cast<long long>(list->import.nests.size());
  const SetupWords& words = SetupWords::of(browser);
  switch (list->from) {
    case Source::file:
      // The source's noun is taken from Arc's words here, whatever browser was passed in.
      return "This file holds " + SetupWords::of(Browser::arc).source.counted(nests) +
             ". Pick the ones to bring across as Nests.";
    case Source::safari:
      return words.fileLine.value_or("");
    case Source::arc:
    case Source::chrome:
      break;
  }
  return words.foundLine(nests);
}

std::string importButtonTitle(const std::set<Row>& ticked, Browser browser) {
  // Favourites are left out of the count: with Favorites and two Nests ticked, the title speaks of
  // two.
  const auto nests = std::count_if(ticked.begin(), ticked.end(), [](Row row) { return !row.isFavorites(); });
  // With no Nest ticked, Favorites alone names itself, and an empty choice leaves the bare verb.
  if (nests == 0) return ticked.contains(Row::favorites()) ? "Import Favorites" : "Import";
  const SetupWords& words = SetupWords::of(browser);
  // Some browsers have a title of their own for a single Nest; the others fall through to the
  // counted form.
  if (nests == 1 && words.primaryForOne) return *words.primaryForOne;
  return "Import " + words.source.counted(nests);
}

std::vector<FigureRow> doneFigures(const State& state, Browser browser) {
  const auto* done = std::get_if<state::Done>(&state);
  if (!done) return {};
  const Figures& f = done->figures;
  std::vector<FigureRow> rows{{"Nests", std::to_string(f.nests)}, {"Folders", std::to_string(f.folders)}};
  // The favourites row appears only when there is something to report, while Nests, folders and
  // tabs are listed even at 0.
  if (f.favorites > 0) rows.push_back({"Pinned tabs, from Favorites", std::to_string(f.favorites)});
  rows.push_back({SetupWords::of(browser).tabsRow, std::to_string(f.tabs)});
  return rows;
}

std::vector<std::string> doneNotes(Browser browser) {
  std::vector<std::string> notes{"Every imported tab is resting. It wakes when you open it."};
  if (const auto& note = SetupWords::of(browser).doneNote) notes.push_back(*note);
  return notes;
}

}  // namespace velmora::setup
