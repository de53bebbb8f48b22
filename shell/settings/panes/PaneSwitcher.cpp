/*
 * Builds a row of linked toggle buttons from one constant table and reports the user's presses
 * through `onPick`. Presses and calls to `select` both end in a button's toggled signal, so a flag
 * held during `select` keeps the two apart. The table and the button array are both indexed by the
 * numeric value of `Pane`.
 */
#include "shell/settings/panes/PaneSwitcher.hpp"

#include <gtkmm/image.h>
#include <gtkmm/label.h>

#include <string>

#include "shell/kit/AccessibleHiding.hpp"

namespace velmora::settings {

namespace {

// The rows must stand in the order of the `Pane` values, counted from 0: `paneItem` uses the value
// as an index and does not compare the `pane` field.
constexpr std::array<PaneItem, 6> items{{
    {Pane::general, "General", "emblem-system-symbolic"},
    {Pane::appearance, "Appearance", "preferences-desktop-appearance-symbolic"},
    {Pane::memory, "Memory", "media-flash-symbolic"},
    {Pane::privacy, "Privacy and sites", "preferences-system-privacy-symbolic"},
    {Pane::shortcuts, "Shortcuts", "preferences-desktop-keyboard-shortcuts-symbolic"},
    {Pane::advanced, "Advanced", "applications-engineering-symbolic"},
}};

std::size_t indexOf(Pane pane) { return static_cast<std::size_t>(pane); }

}  // namespace

const std::array<PaneItem, 6>& paneItems() { return items; }
const PaneItem& paneItem(Pane pane) { return items[indexOf(pane)]; }

PaneSwitcher::PaneSwitcher() : Gtk::Box(Gtk::Orientation::HORIZONTAL, 0) {
  add_css_class("linked");
  Gtk::ToggleButton* group = nullptr;
  for (const PaneItem& item : items) {
    auto* button = Gtk::make_managed<Gtk::ToggleButton>();
    auto* content = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 2);
    auto* icon = Gtk::make_managed<Gtk::Image>();
    icon->set_from_icon_name(std::string(item.icon));
    // The label names the item; the icon says nothing of its own.
    kit::hideFromAccessibility(*icon);
    content->append(*icon);
    content->append(*Gtk::make_managed<Gtk::Label>(std::string(item.label)));
    button->set_child(*content);
    // GTK 4.8 does not name a button after the label inside a box of its own.
    gtk_accessible_update_property(GTK_ACCESSIBLE(button->gobj()), GTK_ACCESSIBLE_PROPERTY_LABEL,
                                   std::string(item.label).c_str(), -1);
    button->set_name("settings.pane." + std::string(rawValue(item.pane)));
    button->set_focus_on_click(false);
    if (group != nullptr) {
      button->set_group(*group);
    } else {
      group = button;
    }
    // A press toggles two buttons, the old one off and the new one on; the active check lets only
    // the second through. `selected_` is set first, so `onPick` already reads the new pane.
    button->signal_toggled().connect([this, button, pane = item.pane] {
      if (selecting_ || !button->get_active()) return;
      selected_ = pane;
      onPick(pane);
    });
    buttons_[indexOf(item.pane)] = button;
    append(*button);
  }
  select(Pane::general);
}

void PaneSwitcher::select(Pane pane) {
  // `set_active` emits toggled before it returns, so the flag has to be up around it.
  selecting_ = true;
  selected_ = pane;
  buttons_[indexOf(pane)]->set_active(true);
  selecting_ = false;
}

Gtk::ToggleButton& PaneSwitcher::button(Pane pane) { return *buttons_[indexOf(pane)]; }

}  // namespace velmora::settings
