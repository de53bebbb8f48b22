#pragma once

#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/widget.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "shell/kit/ChildRelease.hpp"
#include "shell/kit/Shape.hpp"
#include "shell/privacy/SavedPermissionWords.hpp"
#include "shell/privacy/SavedPermissionsState.hpp"
#include "shell/privacy/views/SavedPermissionRow.hpp"
#include "shell/settings/views/SettingsCardFlushRow.hpp"

namespace velmora::privacy {

// The "Saved permissions" card's one row: a row per remembered camera or microphone answer, or one
// line of text when there is none or the answers cannot be read. It grows with its rows up to six and
// scrolls beyond; answers that change in place keep the row views, the scroll position and the
// keyboard; a change of sites or kinds rebuilds the rows, keeping the scroll position where it can
// and the keyboard on the same row (or on the position the pane asked for).
class SavedPermissionList : public Gtk::Widget, public settings::SettingsCardFlushRow {
 public:
  SavedPermissionList(SavedPermissionWords words, kit::Shape shape);
  ~SavedPermissionList() override;

  // The user's choice in a row: its entry, the choice, and the row's position when its pop-up had the
  // keyboard.
  std::function<void(const SavedPermissionEntry&, SavedPermissionChoice, std::optional<std::size_t>)> onChoose =
      [](const SavedPermissionEntry&, SavedPermissionChoice, std::optional<std::size_t>) {};
  // The row position to give the keyboard after the next rebuild (set before an answer is forgotten).
  std::optional<std::size_t> pendingFocus;

  // Shows the state; answers whether the list's height changed.
  bool show(const SavedPermissionsState& state);

  double height() const { return height_; }
  const std::vector<std::unique_ptr<SavedPermissionRow>>& rows() const { return rows_; }
  const Gtk::Label& line() const { return line_; }
  Gtk::ScrolledWindow& scroller() { return scroller_; }

 protected:
  Gtk::SizeRequestMode get_request_mode_vfunc() const override { return Gtk::SizeRequestMode::CONSTANT_SIZE; }
  void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& minimumBaseline,
                     int& naturalBaseline) const override;
  void size_allocate_vfunc(int width, int height, int baseline) override;

 private:
  void showLine(const std::string& text);
  void showRows(const std::vector<SavedPermissionEntry>& entries);
  void clearRows();
  void chosen(const SavedPermissionRow& row, const SavedPermissionEntry& entry, SavedPermissionChoice choice);

  SavedPermissionWords words_;
  kit::Shape shape_;
  Gtk::ScrolledWindow scroller_;
  Gtk::Box document_{Gtk::Orientation::VERTICAL};
  Gtk::Label line_;
  std::vector<std::unique_ptr<SavedPermissionRow>> rows_;
  double height_ = 40;
  // The scroll offset a rebuild puts back once the rows are laid out.
  std::optional<double> restoreOffset_;
  bool revealFocus_ = false;
  // The list is a managed widget of its card: GTK disposes it before its C++ object goes.
  kit::ChildRelease release_{*this};
};

}  // namespace velmora::privacy
