#pragma once

#include <gtkmm/widget.h>

#include <optional>
#include <string>

#include "shell/kit/KitClassInit.hpp"
#include "shell/kit/Shape.hpp"

namespace velmora::downloads {

// A download's progress bar, and its progress element for assistive technologies: "Downloading"
// and the name, the whole percentage received (none while the size is unknown).
class DownloadBar : private kit::KitClassInit, public Gtk::Widget {
 public:
  explicit DownloadBar(kit::Shape shape);

  void update(std::optional<double> fraction, const std::string& name);
  void follow(kit::Shape shape);

  std::optional<double> fraction() const { return fraction_; }
  std::optional<int> spokenValue() const;

 protected:
  void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override;

 private:
  kit::Shape shape_;
  std::optional<double> fraction_;
  std::string name_;
};

}  // namespace velmora::downloads
