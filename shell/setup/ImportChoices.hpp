#pragma once

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "shell/setup/SetupState.hpp"

// The list card's rows, their words and the import button's title, and the done card's figures:
// pure functions of the state, the browser and the ticks.
namespace velmora::setup {

// The rows of the list, favourites first, then one per imported Nest; none outside the list state.
std::vector<Row> importRows(const State& state);
// "" for a row outside the list.
std::string rowTitle(const State& state, Row row);
std::string rowDetail(const State& state, Browser browser, Row row);
// The sentence under the card's title in the list and the two step states.
std::string cardLine(const State& state, Browser browser);
std::string importButtonTitle(const std::set<Row>& ticked, Browser browser);

struct FigureRow {
  std::string label;
  std::string figure;
  friend bool operator==(const FigureRow&, const FigureRow&) = default;
};
// The figure rows of the done card; none outside the done state.
std::vector<FigureRow> doneFigures(const State& state, Browser browser);
// The done card's lines besides the figures.
std::vector<std::string> doneNotes(Browser browser);

}  // namespace velmora::setup
