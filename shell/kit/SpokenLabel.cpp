/*
 * Keeps an optional spoken text beside the shown one and mirrors it into GTK's accessible label
 * property.
 */
#include "shell/kit/SpokenLabel.hpp"

namespace velmora::kit {

SpokenLabel::SpokenLabel() { set_selectable(false); }

void SpokenLabel::setSpoken(std::optional<std::string> spoken) {
  if (spoken == spoken_) return;
  spoken_ = std::move(spoken);
  // An empty string still counts as a spoken text; only nullopt resets the property.
  if (spoken_) {
    gtk_accessible_update_property(GTK_ACCESSIBLE(gobj()), GTK_ACCESSIBLE_PROPERTY_LABEL, spoken_->c_str(), -1);
  } else {
    gtk_accessible_reset_property(GTK_ACCESSIBLE(gobj()), GTK_ACCESSIBLE_PROPERTY_LABEL);
  }
}

std::string SpokenLabel::spokenText() const { return spoken_ ? *spoken_ : std::string(get_text()); }

}  // namespace velmora::kit
