/*
 * Works out where a drop on the upper or lower half of each row would land, and before which row
 * its mark goes. The shown rows come from the folder rules, row_places ties each one back to its
 * list entry, and drop_places walks from the pinned section through the list to its end. Places
 * count pinned tabs, list entries or tabs in a folder, while marks in the list count shown rows,
 * so the two numbers part once a folder shows its tabs.
 */
#include "core/rules/drag/DropPlaces.hpp"

#include <algorithm>
#include <limits>

#include "core/rules/folders/FolderRules.hpp"

namespace velmora_core::drag {

namespace vi = velmora_interface;

namespace {

constexpr std::uint32_t maxIndex = std::numeric_limits<std::uint32_t>::max();

// Saturates instead of wrapping, so a huge index can't turn into a small one; plusOne does the
// same.
std::uint32_t index32(std::size_t n) { return n > maxIndex ? maxIndex : static_cast<std::uint32_t>(n); }
std::uint32_t plusOne(std::uint32_t i) { return i == maxIndex ? maxIndex : i + 1; }

vi::DropHalf half(vi::DropPlace place, vi::DropSection section, std::uint32_t before, bool indented = false) {
  return {std::move(place), {section, before, indented}};
}
vi::DropPlace pinnedAt(std::uint32_t index) { return {vi::DropPlace::Pinned{index}}; }
vi::DropPlace looseAt(std::uint32_t index) { return {vi::DropPlace::Loose{index}}; }
vi::DropPlace inFolder(std::uint64_t folder, std::uint32_t index) { return {vi::DropPlace::InFolder{folder, index}}; }

vi::DropTarget both(vi::DragRow row, const vi::DropHalf& drop) { return {std::move(row), drop, drop}; }

}  // namespace

// Needs rows made from these same entries, in their order: one row for each entry, then a folder's
// indented tabs. For a loose tab, a folder showing two tabs and another loose tab, the rows belong
// to entries 0, 1, 1, 1, 2, and nextRow holds 1, 4, 5.
RowPlaces row_places(const std::vector<vi::ListEntry>& entries, const std::vector<vi::ShownRow>& rows) {
  RowPlaces places;
  places.rows.reserve(rows.size());
  places.nextRow.reserve(entries.size());
  std::size_t row = 0;
  for (std::size_t e = 0; e < entries.size() && row < rows.size(); ++e) {
    const std::uint32_t entry = index32(e);
    places.rows.push_back({entry, std::nullopt, 0});
    ++row;
    if (const auto* folder = std::get_if<vi::ListEntry::Folder>(&entries[e].value)) {
      for (; row < rows.size(); ++row) {
        const auto* tab = std::get_if<vi::ShownRow::Tab>(&rows[row].value);
        // Indented rows belong to the folder above them; the first row of another sort starts the
        // next entry.
        if (!tab || !tab->indented) break;
        // The index counts the folder's complete list, not the rows on show: if only the third tab
        // is shown, it still gets 2. A tab that isn't found gets the position after the last.
        const auto at = std::find(folder->tabs.begin(), folder->tabs.end(), tab->id);
        places.rows.push_back({entry, folder->id, index32(static_cast<std::size_t>(at - folder->tabs.begin()))});
      }
    }
    places.nextRow.push_back(index32(row));
  }
  return places;
}

std::vector<vi::DropTarget> drop_places(const std::vector<vi::ListEntry>& entries,
                                        const std::vector<std::uint64_t>& pinned,
                                        const std::optional<std::uint64_t>& active, const vi::DragSource& source) {
  using Section = vi::DropSection;
  // The source is used only for its kind and whether it can be pinned. A dragged item that is in
  // the lists is still counted in them, so places refer to the lists as they were passed in.
  const auto* tabSource = std::get_if<vi::DragSource::Tab>(&source.value);
  const bool pinnable = tabSource && tabSource->pinnable;
  const bool folderSource = !tabSource;

  const std::vector<vi::ShownRow> rows = folders::shown_rows(entries, active);
  const RowPlaces places = row_places(entries, rows);
  const std::uint32_t pinnedCount = index32(pinned.size());

  std::vector<vi::DropTarget> targets;
  // The three extra targets are the pinned heading, the list's header and the end.
  targets.reserve(pinned.size() + rows.size() + 3);
  const vi::DropHalf listTop = half(looseAt(0), Section::nest, 0);

  // The pinned section: pinnable tabs become pinned tabs, other tabs go to the top of the list, and
  // folders never land there.
  const vi::DragRow heading{vi::DragRow::PinnedHeading{}};
  if (folderSource) {
    targets.push_back({heading, std::nullopt, std::nullopt});
  } else {
    targets.push_back(both(heading, pinnable ? half(pinnedAt(0), Section::pinned, 0) : listTop));
  }
  for (std::size_t k = 0; k < pinned.size(); ++k) {
    const vi::DragRow row{vi::DragRow::Pinned{pinned[k]}};
    const std::uint32_t index = index32(k);
    if (folderSource) {
      targets.push_back({row, std::nullopt, std::nullopt});
    } else if (pinnable) {
      // The upper half takes this tab's position and the lower half the one after it.
      targets.push_back({row, half(pinnedAt(index), Section::pinned, index),
                         half(pinnedAt(plusOne(index)), Section::pinned, plusOne(index))});
    } else {
      targets.push_back(both(row, listTop));
    }
  }
  const vi::DragRow header{vi::DragRow::Header{}};
  if (pinnable) {
    // The header divides the two sections: its upper half adds to the end of the pinned tabs, its
    // lower half goes to the top of the list.
    targets.push_back({header, half(pinnedAt(pinnedCount), Section::pinned, pinnedCount), listTop});
  } else {
    targets.push_back(both(header, listTop));
  }

  for (std::size_t j = 0; j < rows.size(); ++j) {
    const RowPlace& place = places.rows[j];
    const std::uint32_t row = index32(j);
    const std::uint32_t e = place.entry;
    // The first row past the whole entry, including any tabs its folder shows.
    const std::uint32_t afterEntry = places.nextRow[e];
    if (const auto* folderRow = std::get_if<vi::ShownRow::Folder>(&rows[j].value)) {
      const auto& folder = std::get<vi::ListEntry::Folder>(entries[e].value);
      const vi::DropHalf upper = half(looseAt(e), Section::nest, row);
      // A dragged folder lands before or after this one, never inside, so the lower mark goes
      // below any tabs shown under it.
      if (folderSource) {
        targets.push_back(
            {{vi::DragRow::Folder{folderRow->id}}, upper, half(looseAt(plusOne(e)), Section::nest, afterEntry)});
      } else {
        // The lower half of a folder row drops into the folder: at the front when it is open, as
        // the mark then sits right above its first tab, and after its last tab when it is closed.
        const std::uint32_t into = folder.open ? 0 : index32(folder.tabs.size());
        targets.push_back({{vi::DragRow::Folder{folderRow->id}},
                           upper,
                           half(inFolder(folder.id, into), Section::nest, plusOne(row), true)});
      }
      continue;
    }
    const auto& tabRow = std::get<vi::ShownRow::Tab>(rows[j].value);
    const vi::DragRow dragRow{vi::DragRow::Tab{tabRow.id}};
    if (!place.folder) {
      targets.push_back({dragRow, half(looseAt(e), Section::nest, row),
                         folderSource ? half(looseAt(plusOne(e)), Section::nest, afterEntry)
                                      : half(looseAt(plusOne(e)), Section::nest, plusOne(row))});
    } else if (folderSource) {
      // Over a tab inside a folder, both halves put a dragged folder after the whole enclosing
      // folder.
      targets.push_back(both(dragRow, half(looseAt(plusOne(e)), Section::nest, afterEntry)));
    } else {
      // Over the tab at index 1 the halves give 1 and 2, so the dropped tab stays in this folder
      // even below its last tab.
      const std::uint32_t p = place.indexInFolder;
      targets.push_back({dragRow, half(inFolder(*place.folder, p), Section::nest, row, true),
                         half(inFolder(*place.folder, plusOne(p)), Section::nest, plusOne(row), true)});
    }
  }

  // Added even when the list is empty, where it gives place 0 and mark 0, so there is still
  // somewhere to drop.
  targets.push_back(
      both({vi::DragRow::End{}}, half(looseAt(index32(entries.size())), Section::nest, index32(rows.size()))));
  return targets;
}

}  // namespace velmora_core::drag
