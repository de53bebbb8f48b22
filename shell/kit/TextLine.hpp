#pragma once

#include <gtk/gtk.h>
#include <gtkmm/widget.h>
#include <pangomm/layout.h>

#include <string_view>

#include "shell/kit/TypeStyle.hpp"

namespace velmora::kit {

// One line of text in a type style at a weight, laid out with the widget's Pango context: the style's
// letter spacing and its fixed line height, and tabular digits when asked.
class TextLine {
 public:
  enum class Digits { proportional, tabular };

  TextLine(Gtk::Widget& widget, std::string_view text, const TypeStyle& style, int weight,
           Digits digits = Digits::proportional);

  // The text's logical width and height in points.
  double width() const;
  double height() const;
  void draw(GtkSnapshot* snapshot, double x, double y, const Gdk::RGBA& color) const;

 private:
  Glib::RefPtr<Pango::Layout> layout_;
};

// The attributes that give text a type style at a weight: font, features, letter spacing and line height.
Pango::AttrList textAttributes(const TypeStyle& style, int weight,
                               TextLine::Digits digits = TextLine::Digits::proportional);

}  // namespace velmora::kit
