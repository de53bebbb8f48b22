#pragma once

#include <gtkmm/label.h>

#include <functional>
#include <string>

#include "shell/kit/SpokenLabel.hpp"
#include "shell/kit/TextButton.hpp"
#include "shell/memory/MemoryPanelModel.hpp"
#include "shell/sidebar/TabTileView.hpp"

namespace velmora::memory {

// One line of the memory panel's list: a tab's tile and title, its figure, what its slot says, and
// Rest for a background tab; or, in its second mode, the browser itself.
class MemoryPanelRow : public Gtk::Widget {
 public:
  explicit MemoryPanelRow(kit::Shape shape);
  ~MemoryPanelRow() override;

  std::function<void()> onRest = [] {};

  void update(const MemoryPanelModel::Row& row, bool showsFigures);
  void showItself(const std::string& figure);

  const kit::SpokenLabel& title() const { return title_; }
  const Gtk::Label& figure() const { return figure_; }
  const Gtk::Label& slot() const { return slot_; }
  kit::TextButton& restButton() { return rest_; }

 protected:
  Gtk::SizeRequestMode get_request_mode_vfunc() const override;
  void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& minimumBaseline,
                     int& naturalBaseline) const override;
  void size_allocate_vfunc(int width, int height, int baseline) override;

 private:
  sidebar::TabTileView tile_;
  kit::SpokenLabel title_;
  Gtk::Label figure_;
  Gtk::Label slot_;
  kit::TextButton rest_;
  bool showsFigures_ = false;
  bool isItself_ = false;
};

}  // namespace velmora::memory
