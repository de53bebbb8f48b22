#pragma once

#include <gtkmm/label.h>
#include <gtkmm/widget.h>

#include <string>
#include <string_view>

#include "shell/kit/ChildRelease.hpp"
#include "shell/kit/KitClassInit.hpp"

namespace velmora::setup {

// A figure of the done card: its name on the left, cut when long, and the figure on the right, in
// the semibold weight. 36 high; read as one text: the name, ", " and the figure.
class SetupFigureRow : private kit::KitClassInit, public Gtk::Widget {
 public:
  SetupFigureRow(std::string_view name, std::string_view figure);
  ~SetupFigureRow() override;

  const std::string& spokenText() const { return spoken_; }

 protected:
  void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& minimumBaseline,
                     int& naturalBaseline) const override;
  void size_allocate_vfunc(int width, int height, int baseline) override;

 private:
  Gtk::Label name_;
  Gtk::Label figure_;
  std::string spoken_;
  // Last: the children go before the member widgets do.
  kit::ChildRelease release_{*this};
};

}  // namespace velmora::setup
