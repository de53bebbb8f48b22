#pragma once

#include <giomm/menu.h>
#include <giomm/simpleaction.h>
#include <gtkmm/popovermenu.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "shell/kit/ControlLooks.hpp"
#include "shell/kit/KitClassInit.hpp"
#include "shell/kit/KitControl.hpp"
#include "shell/kit/TypeStyle.hpp"

namespace velmora::kit {

// What a screen reader calls a pop-up choice: its label and the current choice, "Clear: the last
// hour"; the label alone while nothing is chosen.
std::string choiceButtonName(std::string_view label, std::string_view choice);

// The pop-up choice: shows the current choice with an up-and-down chevron, and on a click or Space opens
// a menu of every choice with the current one marked. Picking another choice tells `onChange`.
// While it is not sensitive it is drawn at alpha 0.4.
class ChoiceButton : private KitClassInit, public KitControl {
 public:
  // `measured` are the texts whose widest decides the width (usually the choices themselves).
  ChoiceButton(std::string_view label, std::vector<std::string> choices, std::vector<std::string> measured,
               int selectedIndex, Shape shape, std::string_view identifier);
  ~ChoiceButton() override;

  std::function<void(int)> onChange = [](int) {};

  int selectedIndex() const { return selectedIndex_; }
  // Mirrors a setting: selects, redraws and updates the accessible value; never calls `onChange`.
  void setSelectedIndex(int index);
  const std::vector<std::string>& choices() const { return choices_; }
  // Opens the menu, as a click or Space does.
  void performClick();
  // What the menu's item for `index` does.
  void picked(int index);

  // The menu while it exists (made on the first press).
  Gtk::PopoverMenu* menu() const { return menu_.get(); }
  // The accessible value: the selected choice's title (the accessible name holds it too).
  std::string selectedTitle() const;
  ControlColors colors() const { return choiceButtonColors(isHovered_, is_sensitive()); }
  double cornerRadius() const override;

  static TypeStyle titleStyle() { return TypeStyle{TypeStyle::Family::system, 13, 18}; }

 protected:
  void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& minimumBaseline,
                     int& naturalBaseline) const override;
  void size_allocate_vfunc(int width, int height, int baseline) override;
  void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override;
  void onActivate() override { performClick(); }

 private:
  void updateAccessibleValue();
  void releaseMenu();
  sigc::connection destroyed_;

  std::string label_;
  std::vector<std::string> choices_;
  std::vector<std::string> measured_;
  int selectedIndex_;
  Glib::RefPtr<Gio::SimpleAction> pick_;
  std::unique_ptr<Gtk::PopoverMenu> menu_;
};

}  // namespace velmora::kit
