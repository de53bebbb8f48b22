/*
 * Maps each Pane value to a newly made pane that the caller owns, with EmptyPane as the fallback
 * when nothing else can be made. GeneralPane keeps references to both the context and the chooser,
 * so both must outlive it.
 */
#include "shell/settings/panes/PaneFactory.hpp"

#include "shell/settings/panes/AdvancedPane.hpp"
#include "shell/settings/panes/AppearancePane.hpp"
#include "shell/settings/panes/EmptyPane.hpp"
#include "shell/settings/panes/GeneralPane.hpp"
#include "shell/settings/panes/MemoryPane.hpp"
#include "shell/settings/panes/PaneContext.hpp"
#include "shell/settings/panes/ShortcutsPane.hpp"

namespace velmora::settings {

std::unique_ptr<SettingsPane> makePane(Pane pane, PaneContext& context, kit::Shape shape, FolderChooser& chooser) {
  switch (pane) {
    case Pane::general:
      return std::make_unique<GeneralPane>(context, shape, chooser);
    case Pane::appearance:
      return std::make_unique<AppearancePane>(context.settings, shape);
    case Pane::memory:
      return std::make_unique<MemoryPane>(context, shape);
    case Pane::privacy:
      if (context.privacyPane) {
        // The privacy function may be unset or may answer null; either way the empty pane below
        // takes its place.
        if (auto made = context.privacyPane(context, shape)) return made;
      }
      return std::make_unique<EmptyPane>();
    case Pane::shortcuts:
      return std::make_unique<ShortcutsPane>(context, shape);
    case Pane::advanced:
      return std::make_unique<AdvancedPane>(context, shape);
  }
  // Reached only by a value that matches none of the cases, such as a new enumerator not yet given
  // one.
  return std::make_unique<EmptyPane>();
}

}  // namespace velmora::settings
