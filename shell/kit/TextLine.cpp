/*
 * Turns a type style into Pango attributes and lays one piece of text out with them. The
 * constructor builds the layout once, so width, height and drawing all read the same measurements.
 * Label code can use the attribute builder without a layout of its own.
 */
#include "shell/kit/TextLine.hpp"

#include <gdkmm/rgba.h>
#include <pango/pango.h>

namespace velmora::kit {

Pango::AttrList textAttributes(const TypeStyle& style, int weight, TextLine::Digits digits) {
  KitFont chosen = style.font(weight);
  // Only the features come from the tabular font, because that font is built at the style's own
  // weight and would lose the weight asked for here.
  if (digits == TextLine::Digits::tabular) chosen.features = style.tabularFont().features;
  Pango::AttrList attributes;
  auto font = Pango::Attribute::create_attr_font_desc(chosen.description);
  attributes.insert(font);
  chosen.addTo(attributes);
  if (style.tracking != 0) {
    // Pango counts in 1/1024 units, so tracking -0.01 at size 13 gives -0.13 points and, cut to an
    // integer, -133.
    auto spacing = Pango::Attribute::create_attr_letter_spacing(static_cast<int>(style.letterSpacing() * PANGO_SCALE));
    attributes.insert(spacing);
  }
  auto lineHeight =
      Pango::Attribute::create_attr_line_height_absolute(static_cast<int>(style.lineHeight * PANGO_SCALE));
  attributes.insert(lineHeight);
  return attributes;
}

TextLine::TextLine(Gtk::Widget& widget, std::string_view text, const TypeStyle& style, int weight, Digits digits)
    : layout_(widget.create_pango_layout(Glib::ustring(std::string(text)))) {
  layout_->set_font_description(style.font(weight).description);
  Pango::AttrList attributes = textAttributes(style, weight, digits);
  layout_->set_attributes(attributes);
}

double TextLine::width() const {
  int width = 0;
  int height = 0;
  layout_->get_size(width, height);
  return static_cast<double>(width) / PANGO_SCALE;
}

double TextLine::height() const {
  int width = 0;
  int height = 0;
  layout_->get_size(width, height);
  return static_cast<double>(height) / PANGO_SCALE;
}

void TextLine::draw(GtkSnapshot* snapshot, double x, double y, const Gdk::RGBA& color) const {
  graphene_point_t at;
  graphene_point_init(&at, static_cast<float>(x), static_cast<float>(y));
  // The save and restore pair keeps the translation from shifting whatever is drawn next.
  gtk_snapshot_save(snapshot);
  gtk_snapshot_translate(snapshot, &at);
  gtk_snapshot_append_layout(snapshot, layout_->gobj(), color.gobj());
  gtk_snapshot_restore(snapshot);
}

}  // namespace velmora::kit
