#pragma once

#include <gtkmm/entry.h>

#include <functional>
#include <string>
#include <string_view>

#include "shell/kit/FillView.hpp"
#include "shell/kit/Shape.hpp"

namespace velmora::nests {

// The Nest name entry: a 32-point box with a 1-point border around a frameless text entry, whose
// every change is reported whole. The entry's accessible label is "Name".
class NestNameField {
 public:
  NestNameField(std::string_view text, kit::Shape shape, std::string_view identifier);

  std::function<void(const std::string&)> onChange = [](const std::string&) {};

  Gtk::Widget& widget() { return box_; }
  Gtk::Entry& entry() { return entry_; }
  std::string text() const { return entry_.get_text(); }
  void follow(kit::Shape shape);

 private:
  Gtk::Entry entry_;
  kit::FillView box_{kit::ColorToken::raised};
};

}  // namespace velmora::nests
