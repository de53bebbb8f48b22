/*
 * Builds the Nest switcher's rows, one per Nest followed by two command rows, and answers
 * questions about selection, picking, labels and height. The selection is an index into those
 * rows, so it has to be used with the same list it came from.
 */
#include "shell/nests/SwitcherRows.hpp"

namespace velmora::nests {

std::vector<SwitcherRowModel> switcherRows(const std::vector<Nest>& nests, const std::string& shownID,
                                           const std::map<std::string, std::string>& figures, bool editable) {
  std::vector<SwitcherRowModel> rows;
  for (const Nest& nest : nests) {
    SwitcherRowModel row;
    row.choice = SwitcherChoice{SwitcherChoice::Kind::nest, nest.id};
    row.title = nest.name;
    // A Nest without an entry keeps its figure unset, and its label is then the title alone.
    if (auto it = figures.find(nest.id); it != figures.end()) row.figure = it->second;
    row.isCurrent = nest.id == shownID;
    rows.push_back(std::move(row));
  }
  rows.push_back(SwitcherRowModel{SwitcherChoice{SwitcherChoice::Kind::newNest, {}}, "New Nest\u2026", std::nullopt,
                                  false, editable});
  rows.push_back(SwitcherRowModel{SwitcherChoice{SwitcherChoice::Kind::editNests, {}}, "Edit Nests\u2026", std::nullopt,
                                  false, editable});
  return rows;
}

int firstSelection(const std::vector<SwitcherRowModel>& rows) {
  for (std::size_t i = 0; i < rows.size(); ++i)
    if (rows[i].isCurrent) return static_cast<int>(i);
  // No row is current when the shown id matches no Nest, so the first row is selected.
  return 0;
}

// Skips disabled rows and answers nothing at either end instead of wrapping round. `step` must not
// be 0, or the loop would never leave a disabled row.
std::optional<int> movedSelection(const std::vector<SwitcherRowModel>& rows, int selection, int step) {
  for (int i = selection + step; i >= 0 && i < static_cast<int>(rows.size()); i += step)
    if (rows[static_cast<std::size_t>(i)].isEnabled) return i;
  return std::nullopt;
}

std::optional<SwitcherChoice> pickedChoice(const std::vector<SwitcherRowModel>& rows, int index) {
  if (index < 0 || index >= static_cast<int>(rows.size())) return std::nullopt;
  const SwitcherRowModel& row = rows[static_cast<std::size_t>(index)];
  if (!row.isEnabled) return std::nullopt;
  return row.choice;
}

std::string switcherRowLabel(const SwitcherRowModel& row) {
  return row.figure ? row.title + ", " + *row.figure : row.title;
}

int switcherHeight(std::size_t nestCount) {
  if (nestCount == 0) return 5 + 56 + 5;
  // Three Nests give 5 + 84 + 9 + 56 + 5 = 159; with none, the middle 9 falls away too, leaving
  // 66.
  return 5 + 28 * static_cast<int>(nestCount) + 4 + 1 + 4 + 56 + 5;
}

}  // namespace velmora::nests
