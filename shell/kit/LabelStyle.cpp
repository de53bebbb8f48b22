/*
 * Styles GTK labels from the kit's type styles and colour tokens, writing to a label only where
 * its state differs. Weight and digits travel as Pango attributes, colour as one style-sheet class
 * per token.
 */
#include "shell/kit/LabelStyle.hpp"

namespace velmora::kit {

std::string tokenClass(ColorToken token) { return "velmora-" + std::string(Tokens::color(token).name); }

void styleLabel(Gtk::Label& label, const TypeStyle& style, int weight, ColorToken color, TextLine::Digits digits) {
  if (label.get_use_markup()) label.set_use_markup(false);
  Pango::AttrList attributes = textAttributes(style, weight, digits);
  setLabelAttributes(label, attributes);
  const std::string wanted = tokenClass(color);
  // Classes of other tokens go first, so a label changed from one colour to another does not carry
  // both.
  for (const ColorToken token : allColorTokens) {
    const std::string name = tokenClass(token);
    if (name != wanted && label.has_css_class(name)) label.remove_css_class(name);
  }
  if (!label.has_css_class(wanted)) label.add_css_class(wanted);
}

bool setLabelText(Gtk::Label& label, const std::string& text) {
  // raw() compares bytes; Glib::ustring's own comparison follows the locale's collation.
  if (label.get_text().raw() == text) return false;
  label.set_text(text);
  return true;
}

bool setLabelAttributes(Gtk::Label& label, Pango::AttrList& attributes) {
  PangoAttrList* shown = gtk_label_get_attributes(label.gobj());
  // A label with no attribute list gives null, which counts as different.
  if (shown != nullptr && pango_attr_list_equal(shown, attributes.gobj())) return false;
  label.set_attributes(attributes);
  return true;
}

Gtk::Label* newHeadingLabel() {
  auto* label = GTK_WIDGET(g_object_new(GTK_TYPE_LABEL, "accessible-role", GTK_ACCESSIBLE_ROLE_HEADING, nullptr));
  return Glib::wrap(GTK_LABEL(label));
}

}  // namespace velmora::kit
