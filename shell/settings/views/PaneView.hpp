#pragma once

#include <gtkmm/box.h>

#include <string_view>
#include <vector>

#include "shell/kit/FillView.hpp"

namespace velmora::settings {

// The root of a settings pane: the pane's groups stacked top to bottom, 24 apart, on the `ground`
// colour, 720 wide with margins of 32 at the top and 40 on the other sides. Its height is its
// content's plus 72; the settings window fits itself to it.
class PaneView : public kit::FillView {
 public:
  // The groups are the pane's from now on.
  explicit PaneView(const std::vector<Gtk::Widget*>& groups);

  const Gtk::Box& stack() const { return *stack_; }

  // A group of a pane: the heading above its card (or any other content), 8 apart, leading-aligned.
  // The heading and the content are the group's from now on; the group is a managed widget.
  static Gtk::Box& group(std::string_view heading, Gtk::Widget& content);

 private:
  Gtk::Box* stack_;
};

}  // namespace velmora::settings
