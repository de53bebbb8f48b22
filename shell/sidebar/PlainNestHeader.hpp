#pragma once

#include <gtkmm/label.h>

#include <functional>
#include <string>

#include "shell/kit/KitClassInit.hpp"
#include "shell/kit/KitControl.hpp"

namespace velmora::sidebar {

// The Nest's name at the top of the list: a button that opens the Nest switcher. The list places it
// between the pinned tabs and the Nest's rows.
class PlainNestHeader : private kit::KitClassInit, public kit::KitControl {
 public:
  explicit PlainNestHeader(kit::Shape shape);
  ~PlainNestHeader() override;

  // The Bool tells a keyboard or accessibility press from a click.
  std::function<void(bool fromKeyboard)> onPress = [](bool) {};

  // Changes the text only when it differs.
  void setName(const std::string& name);
  // Set by the window while the Nest switcher shows: the header keeps its hover fill meanwhile.
  void setOpen(bool open);
  bool isOpen() const { return isOpen_; }
  // The width the name, the chevron and their margins take: what the fill covers.
  double contentWidth() const;
  const Gtk::Label& label() const { return label_; }
  double cornerRadius() const override { return shape_ == kit::Shape::rounded ? 6 : 0; }

 protected:
  void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& minimumBaseline,
                     int& naturalBaseline) const override;
  void size_allocate_vfunc(int width, int height, int baseline) override;
  void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override;
  void onActivate() override { onPress(true); }
  void onHoverChanged() override { queue_draw(); }

 private:
  Gtk::Label label_;
  bool isOpen_ = false;
};

}  // namespace velmora::sidebar
