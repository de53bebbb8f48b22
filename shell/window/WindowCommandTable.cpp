/*
 * Holds the fixed list of window actions and finds a row by its action name. `WindowActions` asks
 * here before it registers anything, so an action needs a row before it can be added. The row then
 * supplies the command to validate and says whether validation governs the action at all.
 */
#include "shell/window/WindowCommandTable.hpp"

namespace velmora::window {

namespace {

using enum Enabling;

// Each row gives the action's name, its command, its title and who enables it. Names must stay
// unique, since a lookup stops at the first match, and they carry neither the "win." prefix nor a
// parameter: the chord "win.show-nest(3)" belongs to the row "show-nest". Where a title changes
// with the state, the row has one of its forms, such as "Hide sidebar", and
// `validateWindowCommand` gives the current one. In `WindowActions`, `byValidation` is what brings
// the repeated checks; a `byFeature` row gets none there, even if its command has a rule.
constexpr WindowCommandRow rows[] = {
    // File.
    {"new-tab", WindowCommand::other, "New tab", byValidation},
    {"new-folder", WindowCommand::other, "New folder", byValidation},
    {"new-nest", WindowCommand::newNest, "New Nest…", byFeature},
    {"close-tab", WindowCommand::closeTab, "Close tab", byValidation},
    {"close", WindowCommand::other, "Close window", always},
    {"save-page-as", WindowCommand::savePageAs, "Save page as…", byValidation},
    {"print-page", WindowCommand::printPage, "Print…", byValidation},
    // Edit.
    {"find-in-page", WindowCommand::findInPage, "Find in page", byValidation},
    {"find-next", WindowCommand::findNext, "Find next", byValidation},
    {"find-previous", WindowCommand::findPrevious, "Find previous", byValidation},
    // View.
    {"toggle-sidebar", WindowCommand::toggleSidebar, "Hide sidebar", byValidation},
    {"toggle-downloads", WindowCommand::other, "Downloads", byFeature},
    {"reload-page", WindowCommand::reloadPage, "Reload page", byValidation},
    {"stop-loading", WindowCommand::stopLoading, "Stop loading", byValidation},
    {"reload-without-content-blockers", WindowCommand::reloadWithoutContentBlockers, "Reload without content blockers",
     byValidation},
    {"zoom-in", WindowCommand::zoomIn, "Zoom in", byValidation},
    {"zoom-out", WindowCommand::zoomOut, "Zoom out", byValidation},
    {"actual-size", WindowCommand::actualSize, "Actual size", byValidation},
    {"toggle-full-screen", WindowCommand::toggleFullScreen, "Enter full screen", byValidation},
    {"show-web-inspector", WindowCommand::showWebInspector, "Web Inspector", byValidation},
    // Tabs.
    {"edit-address", WindowCommand::other, "Edit address", byValidation},
    {"copy-address", WindowCommand::copyAddress, "Copy address", byValidation},
    {"show-next-tab", WindowCommand::showNextTab, "Next tab", byValidation},
    {"show-previous-tab", WindowCommand::showPreviousTab, "Previous tab", byValidation},
    {"pin-tab", WindowCommand::pinTab, "Pin tab", byValidation},
    {"duplicate-tab", WindowCommand::duplicateTab, "Duplicate tab", byValidation},
    {"move-tab-to-folder", WindowCommand::moveToFolder, "Move to folder", always},
    {"move-tab-to-nest", WindowCommand::moveToNest, "Move to Nest", always},
    {"new-folder-with-tab", WindowCommand::other, "New folder", always},
    {"remove-from-folder", WindowCommand::other, "Remove from folder", always},
    {"rest-tab", WindowCommand::restTab, "Rest tab", byValidation},
    {"close-other-tabs", WindowCommand::closeOtherTabs, "Close other tabs", byValidation},
    // Nests.
    {"show-nest", WindowCommand::other, "Show Nest", byFeature},
    {"show-next-nest", WindowCommand::showNextNest, "Next Nest", byFeature},
    {"show-previous-nest", WindowCommand::showPreviousNest, "Previous Nest", byFeature},
    {"edit-nests", WindowCommand::editNests, "Edit Nests…", byFeature},
    // Memory.
    {"show-memory", WindowCommand::other, "Show memory", byFeature},
    {"wake-all-tabs", WindowCommand::wakeAllTabs, "Wake all tabs", byValidation},
    // History.
    {"go-back", WindowCommand::goBack, "Back", byValidation},
    {"go-forward", WindowCommand::goForward, "Forward", byValidation},
    {"show-history", WindowCommand::other, "Show history", byFeature},
    {"clear-history", WindowCommand::other, "Clear history…", byFeature},
    // Window.
    {"minimize", WindowCommand::other, "Minimize", always},
};

}  // namespace

// The span points at a constant array with static lifetime, so callers may keep it.
std::span<const WindowCommandRow> windowCommandTable() { return rows; }

// Gives a copy of the row. The whole name must match, case included: "pin-tab" finds the row of
// `pinTab`, while "win.pin-tab" finds nothing.
std::optional<WindowCommandRow> windowCommandRow(std::string_view action) {
  for (const WindowCommandRow& row : rows)
    if (row.action == action) return row;
  // An unknown name is an ordinary answer here; `WindowActions::admits` is what logs it and
  // refuses the action.
  return std::nullopt;
}

}  // namespace velmora::window
