#pragma once

#include <memory>

#include "shell/kit/Shape.hpp"
#include "shell/settings/SettingsReading.hpp"
#include "shell/settings/panes/SettingsPane.hpp"

namespace velmora::settings {

struct PaneContext;
class FolderChooser;

// Makes the pane anew, built with the shape and the settings as they are now.
std::unique_ptr<SettingsPane> makePane(Pane pane, PaneContext& context, kit::Shape shape, FolderChooser& chooser);

}  // namespace velmora::settings
