#pragma once

#include <gtkmm/box.h>
#include <gtkmm/togglebutton.h>

#include <array>
#include <functional>
#include <string_view>

#include "shell/settings/SettingsReading.hpp"

namespace velmora::settings {

// What the settings window's toolbar shows for a pane: its label (also the window's title) and its
// symbolic icon.
struct PaneItem {
  Pane pane;
  std::string_view label;
  std::string_view icon;
};
// The six panes in the toolbar's order.
const std::array<PaneItem, 6>& paneItems();
const PaneItem& paneItem(Pane pane);

// The settings window's toolbar: one toggle button per pane, icon above label, exactly one pressed.
// A press of another pane's button tells `onPick`; selecting from code does not.
class PaneSwitcher : public Gtk::Box {
 public:
  PaneSwitcher();

  std::function<void(Pane)> onPick = [](Pane) {};

  void select(Pane pane);
  Pane selected() const { return selected_; }
  Gtk::ToggleButton& button(Pane pane);

 private:
  std::array<Gtk::ToggleButton*, 6> buttons_{};
  Pane selected_ = Pane::general;
  bool selecting_ = false;
};

}  // namespace velmora::settings
