#pragma once

#include <giomm/menumodel.h>
#include <gtkmm/widget.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "shell/kit/Shape.hpp"

namespace velmora::memory {
class MemoryBudget;
}
namespace velmora::updates {
class UpdatesModel;
}

namespace velmora::settings {

class Settings;
class DownloadsFolder;
class DefaultBrowserState;
class SettingsPane;

// What the settings panes reach of the rest of the program: the settings they write, and the few
// models and commands they show. The application fills it once; the panes read it, never the
// application itself. Everything marked optional may be missing (under test, or before the part of
// the program that provides it exists), and the pane then does without it as stated.
struct PaneContext {
  Settings& settings;
  DownloadsFolder& downloadsFolder;
  memory::MemoryBudget& budget;
  // Optional: without it the Updates card and the automatic-check switch are left out.
  updates::UpdatesModel* updates = nullptr;
  // Optional: without it the General pane has no default-browser row.
  DefaultBrowserState* defaultBrowser = nullptr;
  // Whether an import from another browser may start now (read inside a tracker); missing means
  // none may, and the import buttons stay disabled.
  std::function<bool()> importsMayStart;
  // Runs one of the application's commands by its action ("app.make-default-browser"), as the
  // menu's item for it does.
  std::function<void(std::string_view action)> runCommand = [](std::string_view) {};
  // Speaks a pane's sentence to assistive technologies with its priority (10 low, 90 high). It has no
  // default: the settings windows set it to speak from the open settings window (telling whatever was
  // set here too), and whoever makes a pane outside them gives one; a pane that speaks refuses to be
  // made without it.
  std::function<void(const std::string& text, int priority)> announce;
  // The main menu, whose items the Shortcuts pane reads; may be empty.
  Glib::RefPtr<Gio::MenuModel> mainMenu;
  // The accelerators of a detailed action, from the application's key table.
  std::function<std::vector<std::string>(const std::string& detailedAction)> accelerators;
  // The host asked for updates, named in the automatic-check row's help.
  std::string updateHost;
  // Optional: the Updates group of the General pane (a heading above its card), built with the
  // shape and rows this wide. The pane holds it as long as it shows it; what makes the group may
  // keep its own object alive through the pointer.
  std::function<std::shared_ptr<Gtk::Widget>(kit::Shape shape, double rowWidth)> updatesCard;
  // Optional: the Privacy and sites pane; without it that pane is left empty.
  std::function<std::unique_ptr<SettingsPane>(PaneContext& context, kit::Shape shape)> privacyPane;
};

}  // namespace velmora::settings
