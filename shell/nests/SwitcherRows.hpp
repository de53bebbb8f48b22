#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "shell/storage/Nest.hpp"

namespace velmora::nests {

// What a row of the Nest switcher picks.
struct SwitcherChoice {
  enum class Kind { nest, newNest, editNests };
  Kind kind = Kind::nest;
  // The Nest's id for `nest`; empty otherwise.
  std::string nestID;
  friend bool operator==(const SwitcherChoice&, const SwitcherChoice&) = default;
};

// One row as the switcher shows it.
struct SwitcherRowModel {
  SwitcherChoice choice;
  std::string title;
  std::optional<std::string> figure;
  bool isCurrent = false;
  bool isEnabled = true;
  friend bool operator==(const SwitcherRowModel&, const SwitcherRowModel&) = default;
};

// Every Nest in list order, then "New Nest…" and "Edit Nests…", enabled only while Nests can be
// edited. A Nest without a figure in the map shows none.
std::vector<SwitcherRowModel> switcherRows(const std::vector<Nest>& nests, const std::string& shownID,
                                           const std::map<std::string, std::string>& figures, bool editable);
// The row of the shown Nest, or the first row when no Nest is shown.
int firstSelection(const std::vector<SwitcherRowModel>& rows);
// The next enabled row from `selection` in the direction of `step` (+1 or -1), never wrapping
// around; nothing when there is none.
std::optional<int> movedSelection(const std::vector<SwitcherRowModel>& rows, int selection, int step);
// What picking the row at `index` chooses: nothing outside the rows or for a disabled row.
std::optional<SwitcherChoice> pickedChoice(const std::vector<SwitcherRowModel>& rows, int index);
// The accessible label: the title, or the title, a comma and the figure.
std::string switcherRowLabel(const SwitcherRowModel& row);
// The switcher's height for its rows: 5 above and below, 28 a row, and 9 around the divider.
int switcherHeight(std::size_t nestCount);

}  // namespace velmora::nests
