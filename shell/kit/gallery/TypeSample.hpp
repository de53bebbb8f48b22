#pragma once

#include <gtkmm/widget.h>

#include <string>

#include "shell/kit/TextLine.hpp"
#include "shell/kit/Tokens.hpp"
#include "shell/kit/TypeStyle.hpp"

namespace velmora::kit::gallery {

// One line of text in a type style, drawn in a colour token, to show the styles side by side.
class TypeSample : public Gtk::Widget {
 public:
  TypeSample(std::string text, TypeStyle style, ColorToken color,
             TextLine::Digits digits = TextLine::Digits::proportional);

 protected:
  void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& minimumBaseline,
                     int& naturalBaseline) const override;
  void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override;

 private:
  std::string text_;
  TypeStyle style_;
  ColorToken color_;
  TextLine::Digits digits_;
};

}  // namespace velmora::kit::gallery
