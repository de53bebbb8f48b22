#pragma once

#include <gtkmm/image.h>
#include <gtkmm/label.h>

#include "shell/sidebar/SidebarRowView.hpp"

namespace velmora::sidebar {

// The "New tab" row at the end of the list: a plus symbol, the title and the shortcut's key text.
class NewTabRowView : public SidebarRowView {
 public:
  // `keys` is the shortcut as the desktop writes it ("Ctrl+T").
  NewTabRowView(kit::Shape shape, const std::string& keys);
  ~NewTabRowView() override;

 protected:
  void layoutChildren(double width, double height) override;

 private:
  Gtk::Image plus_;
  Gtk::Label title_;
  Gtk::Label keys_;
};

}  // namespace velmora::sidebar
