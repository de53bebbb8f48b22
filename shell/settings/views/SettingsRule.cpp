/*
 * Asks for a height of one point and leaves the width unset.
 */
#include "shell/settings/views/SettingsRule.hpp"

namespace velmora::settings {

SettingsRule::SettingsRule() : Glib::ObjectBase("VelmoraSettingsRule"), FillView(kit::ColorToken::line) {
  set_size_request(-1, 1);
}

}  // namespace velmora::settings
