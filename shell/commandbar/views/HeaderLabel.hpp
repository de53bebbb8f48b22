#pragma once

#include <gtkmm/label.h>

#include <string>

#include "shell/kit/KitClassInit.hpp"

namespace velmora::commandbar {

// A group's header: its title shown in upper case, spoken as written, with the heading role.
class HeaderLabel : private kit::KitClassInit, public Gtk::Label {
 public:
  HeaderLabel();

  void setTitle(const std::string& title);
  const std::string& title() const { return title_; }

 private:
  std::string title_;
};

}  // namespace velmora::commandbar
