/*
 * Draws saved permission answers as a scrolling column of rows, or one line of text in their
 * place. A new state enters through `show`, which either updates the rows in place or rebuilds
 * them and sets `height_`; measuring then reports that height to GTK. A rebuild can't finish
 * scrolling by itself, because the new rows have no size yet, so it leaves `restoreOffset_` and
 * `revealFocus_` for the next allocation to use up. A choice made in a row travels the other way,
 * through `chosen` to `onChoose`.
 */
#include "shell/privacy/views/SavedPermissionList.hpp"

#include <algorithm>
#include <cmath>

#include "shell/kit/ChildPlacement.hpp"
#include "shell/kit/QuietParts.hpp"
#include "shell/kit/TableRowLabel.hpp"

namespace velmora::privacy {
namespace {}  // namespace

SavedPermissionList::SavedPermissionList(SavedPermissionWords words, kit::Shape shape)
    : Glib::ObjectBase("VelmoraSavedPermissionList"), words_(std::move(words)), shape_(shape) {
  kit::quietContainer(*this);
  set_name("settings.savedPermissions");
  scroller_.set_policy(Gtk::PolicyType::NEVER, Gtk::PolicyType::AUTOMATIC);
  scroller_.set_has_frame(false);
  kit::quietScrollbars(scroller_);
  scroller_.set_child(document_);
  scroller_.set_visible(false);
  kit::styleTableRowLabel(line_, kit::kBodyStyle, 400, kit::ColorToken::inkMuted);
  // The line is what assistive technologies meet while it shows.
  gtk_accessible_update_state(GTK_ACCESSIBLE(line_.gobj()), GTK_ACCESSIBLE_STATE_HIDDEN, FALSE, -1);
  // Both children start hidden, so the widget is blank but 40 high until `show` picks one of them.
  line_.set_visible(false);
  scroller_.set_parent(*this);
  line_.set_parent(*this);
}

// The rows leave `document_` while both still exist; `rows_` owns them, and the box is just their
// parent.
SavedPermissionList::~SavedPermissionList() { clearRows(); }

bool SavedPermissionList::show(const SavedPermissionsState& state) {
  const double before = height_;
  switch (state.kind) {
    case SavedPermissionsState::Kind::hidden:
    case SavedPermissionsState::Kind::loading:
      // An empty text hides the line too, which leaves a blank space of the same height as the
      // line.
      showLine("");
      break;
    case SavedPermissionsState::Kind::closed:
      showLine(words_.closed);
      break;
    case SavedPermissionsState::Kind::rows:
      if (state.rows.empty()) {
        showLine(words_.empty);
      } else {
        showRows(state.rows);
      }
      break;
  }
  if (height_ != before) queue_resize();
  return height_ != before;
}

void SavedPermissionList::showLine(const std::string& text) {
  // A position asked for before the rows gave way to a line must not move the keyboard when rows
  // appear again later.
  pendingFocus.reset();
  clearRows();
  scroller_.set_visible(false);
  line_.set_text(text);
  line_.set_visible(!text.empty());
  height_ = savedPermissionListHeight(0);
}

void SavedPermissionList::showRows(const std::vector<SavedPermissionEntry>& entries) {
  line_.set_visible(false);
  scroller_.set_visible(true);
  // The four-iterator `std::equal` also compares the lengths, so an added, removed or reordered
  // row counts as a change. The answer is not part of the key: allow turning into deny takes the
  // in-place path.
  const bool sameKeys = std::equal(entries.begin(), entries.end(), rows_.begin(), rows_.end(),
                                   [](const SavedPermissionEntry& entry, const auto& row) {
                                     return row->key() == SavedPermissionKey{entry.site, entry.kind};
                                   });
  if (sameKeys) {
    for (std::size_t i = 0; i < entries.size(); ++i) rows_[i]->update(entries[i]);
    return;
  }

  // The focused key, the asked position and the scroll offset are all read before `clearRows`,
  // which destroys the rows that hold the focus and empties the scrolled content.
  std::optional<SavedPermissionKey> focused;
  for (const auto& row : rows_) {
    if (row->choice().is_focus()) {
      focused = row->key();
      break;
    }
  }
  const auto pending = std::exchange(pendingFocus, std::nullopt);
  const double offset = scroller_.get_vadjustment()->get_value();
  clearRows();
  std::vector<SavedPermissionKey> keys;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    auto row = std::make_unique<SavedPermissionRow>(entries[i], words_, i == 0, shape_);
    // The raw pointer to the row stays valid because the callback is stored in that same row and
    // goes with it.
    row->onChoose = [this, made = row.get()](const SavedPermissionEntry& entry, SavedPermissionChoice choice) {
      chosen(*made, entry, choice);
    };
    document_.append(*row);
    keys.push_back(row->key());
    rows_.push_back(std::move(row));
  }
  height_ = savedPermissionListHeight(rows_.size());
  restoreOffset_ = savedPermissionScrollAfterRebuild(offset, rows_.size(), height_);
  // Without a root there is no window whose focus could move, so the grab is skipped; `pending`
  // has been used up all the same.
  if (const auto at = savedPermissionFocusAfterRebuild(keys, focused, pending); at && get_root() != nullptr) {
    rows_[*at]->choice().grab_focus();
    revealFocus_ = true;
  }
}

void SavedPermissionList::clearRows() {
  for (const auto& row : rows_) document_.remove(*row);
  rows_.clear();
}

// Finds the row by address and reports its position if its pop-up has the keyboard. The pane can
// hand that position back as `pendingFocus`: with row 2 of four forgotten, position 2 is then the
// row that followed it. `entry` refers to the row's own member, so it lasts only until a rebuild,
// and nothing here uses the row after `onChoose`.
void SavedPermissionList::chosen(const SavedPermissionRow& row, const SavedPermissionEntry& entry,
                                 SavedPermissionChoice choice) {
  std::optional<std::size_t> position;
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    if (rows_[i].get() == &row && rows_[i]->choice().is_focus()) position = i;
  }
  onChoose(entry, choice, position);
}

void SavedPermissionList::measure_vfunc(Gtk::Orientation orientation, int, int& minimum, int& natural,
                                        int& minimumBaseline, int& naturalBaseline) const {
  minimumBaseline = naturalBaseline = -1;
  // The width request is 0, so the parent decides the width; just the height is fixed.
  minimum = natural = orientation == Gtk::Orientation::VERTICAL ? static_cast<int>(height_) : 0;
}

void SavedPermissionList::size_allocate_vfunc(int width, int height, int) {
  if (scroller_.get_visible()) {
    // Placing the scroller first lays out the new rows and updates the adjustment's range. Setting
    // the offset earlier would clamp it to the old range.
    kit::place(scroller_, {0, 0, static_cast<double>(width), static_cast<double>(height)});
    if (const auto offset = std::exchange(restoreOffset_, std::nullopt)) {
      scroller_.get_vadjustment()->set_value(*offset);
    }
    // A pop-up given the keyboard by a rebuild comes into view with 8 points above and below it.
    if (std::exchange(revealFocus_, false)) {
      for (const auto& row : rows_) {
        double x = 0, y = 0;
        if (!row->choice().is_focus() || !row->translate_coordinates(document_, 0, 0, x, y)) continue;
        auto adjustment = scroller_.get_vadjustment();
        // `y` is the row's top including its rule, so the 1 makes the margin count from the band
        // below the rule. In a 245-high list, the seventh row starts at 245 and is 41 high, so
        // `bottom` is 294 and the wanted offset 49; the adjustment clamps it to 41, the end of the
        // 286-high content.
        const double top = y - 8 + (row->hasRule() ? 1 : 0);
        const double bottom = y + row->get_height() + 8;
        if (top < adjustment->get_value()) adjustment->set_value(top);
        if (bottom > adjustment->get_value() + height) adjustment->set_value(bottom - height);
      }
    }
  }
  if (line_.get_visible()) {
    const kit::Size line = kit::tableRowLabelSize(line_);
    // The line starts 14 from the left and stops at least 16 from the right: at width 300 it gets
    // at most 270.
    kit::place(line_, {14, std::round((height - line.height) / 2),
                       std::max(0.0, std::min(line.width + 4, width - 30.0)), line.height});
  }
}

}  // namespace velmora::privacy
