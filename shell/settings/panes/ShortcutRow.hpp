#pragma once

#include <gtkmm/box.h>

#include <string>

#include "shell/kit/KitClassInit.hpp"
#include "shell/kit/QuietLabel.hpp"
#include "shell/settings/panes/ShortcutList.hpp"
#include "shell/window/KeyCap.hpp"

namespace velmora::settings {

// One command of the Shortcuts pane: its name at the leading edge (cut short before the keys are)
// and its keys as a key cap at the trailing edge, at least 34 high. Assistive technologies read the
// row as one text: the name and the spoken keys.
class ShortcutRow : private kit::KitClassInit, public Gtk::Box {
 public:
  ShortcutRow(const ShortcutList::Shown& shown, kit::Shape shape);

  const std::string& spoken() const { return spoken_; }
  const Gtk::Label& name() const { return name_; }

 private:
  std::string spoken_;
  kit::QuietLabel name_;
  window::KeyCap keyCap_;
};

}  // namespace velmora::settings
