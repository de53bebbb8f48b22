/*
 * Builds a bordered box around a plain text entry and passes each edit on as the entry's whole
 * text.
 */
#include "shell/nests/views/NestNameField.hpp"

namespace velmora::nests {

NestNameField::NestNameField(std::string_view text, kit::Shape shape, std::string_view identifier) {
  box_.outline = kit::ColorToken::border;
  box_.set_size_request(-1, 32);
  follow(shape);
  entry_.set_has_frame(false);
  entry_.set_text(std::string(text));
  entry_.set_name(std::string(identifier));
  entry_.set_margin_start(9);
  entry_.set_margin_end(9);
  entry_.set_valign(Gtk::Align::CENTER);
  entry_.set_hexpand(true);
  gtk_accessible_update_property(GTK_ACCESSIBLE(entry_.gobj()), GTK_ACCESSIBLE_PROPERTY_LABEL, "Name", -1);
  // Connected after the first set_text(), so the starting text is not reported. onChange is looked
  // up at each edit, so a callback assigned later takes effect.
  entry_.signal_changed().connect([this] { onChange(entry_.get_text()); });
  box_.setChild(entry_);
}

void NestNameField::follow(kit::Shape shape) {
  box_.cornerRadius = shape == kit::Shape::rounded ? 6 : 0;
  box_.queue_draw();
}

}  // namespace velmora::nests
