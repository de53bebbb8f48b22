#pragma once

#include <gtkmm/label.h>

#include <optional>
#include <string>

namespace velmora::kit {

// A plain label that tells assistive technology a text of its own instead of the one it shows: a
// figure spelled out, a heading with its sum, a title with its state. Without one it reads as shown.
class SpokenLabel : public Gtk::Label {
 public:
  SpokenLabel();

  void setSpoken(std::optional<std::string> spoken);
  const std::optional<std::string>& spoken() const { return spoken_; }
  // What assistive technology reads.
  std::string spokenText() const;

 private:
  std::optional<std::string> spoken_;
};

}  // namespace velmora::kit
