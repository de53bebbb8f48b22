#pragma once

#include "shell/kit/FillView.hpp"

namespace velmora::settings {

// The one-point hairline between two rows of a settings card, in the line colour.
class SettingsRule : public kit::FillView {
 public:
  SettingsRule();
};

}  // namespace velmora::settings
