#include "shell/kit/QuietLabel.hpp"

#include <cmath>

namespace velmora::kit {
namespace {

const KitClassInit::Data quietLabelClass{GTK_ACCESSIBLE_ROLE_PRESENTATION, "label", false};

}  // namespace

QuietLabel::QuietLabel() : Glib::ObjectBase("VelmoraQuietLabel"), KitClassInit(quietLabelClass) {
  set_use_markup(false);
}

double textWidth(const Gtk::Label& label) {
  if (label.get_text().empty()) return 0;
  // A layout of its own: the label's may be cut to the width it was given.
  auto layout = const_cast<Gtk::Label&>(label).create_pango_layout(label.get_text());
  Pango::AttrList attributes = const_cast<Gtk::Label&>(label).get_attributes();
  layout->set_attributes(attributes);
  int width = 0;
  int height = 0;
  layout->get_size(width, height);
  return std::ceil(static_cast<double>(width) / PANGO_SCALE);
}

}  // namespace velmora::kit
