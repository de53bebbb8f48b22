#include "shell/kit/LabelStyle.hpp"

namespace velmora::kit {

std::string tokenClass(ColorToken token) { return "velmora-" + std::string(Tokens::color(token).name); }

void styleLabel(Gtk::Label& label, const TypeStyle& style, int weight, ColorToken color, TextLine::Digits digits) {
  label.set_use_markup(false);
  Pango::AttrList attributes = textAttributes(style, weight, digits);
  label.set_attributes(attributes);
  for (const ColorToken token : allColorTokens) label.remove_css_class(tokenClass(token));
  label.add_css_class(tokenClass(color));
}

Gtk::Label* newHeadingLabel() {
  auto* label = GTK_WIDGET(g_object_new(GTK_TYPE_LABEL, "accessible-role", GTK_ACCESSIBLE_ROLE_HEADING, nullptr));
  return Glib::wrap(GTK_LABEL(label));
}

}  // namespace velmora::kit
