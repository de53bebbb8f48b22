#pragma once

#include <gtkmm/label.h>

#include <string>
#include <string_view>

#include "shell/kit/KitClassInit.hpp"

namespace velmora::settings {

// The heading above a settings card: its text in capitals, small and muted, 14 points high.
// Assistive technologies read the text as it was given, not the capitals.
class Heading : private kit::KitClassInit, public Gtk::Label {
 public:
  explicit Heading(std::string_view text);

  const std::string& spoken() const { return spoken_; }

 private:
  std::string spoken_;
};

}  // namespace velmora::settings
