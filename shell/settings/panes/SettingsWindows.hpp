#pragma once

#include <gtkmm/application.h>

#include <memory>
#include <vector>

#include "shell/base/Lifetime.hpp"
#include "shell/settings/SettingsReading.hpp"
#include "shell/settings/panes/NativeFolderChooser.hpp"
#include "shell/settings/panes/PaneContext.hpp"
#include "shell/settings/panes/SettingsWindowController.hpp"

namespace velmora::settings {

// The program's one settings window: made on the first request, forgotten when it closes, made
// anew on the next request. One per run; main thread only.
class SettingsWindows {
 public:
  // `application` may be none (under test); `chooser` none uses the desktop's folder chooser.
  SettingsWindows(Gtk::Application* application, PaneContext context, FolderChooser* chooser = nullptr);
  ~SettingsWindows();
  SettingsWindows(const SettingsWindows&) = delete;
  SettingsWindows& operator=(const SettingsWindows&) = delete;

  // The settings command: the window forward on the pane it shows (a new window on the last pane).
  void show();
  // A request for a pane: the window forward on that pane.
  void show(Pane pane);

  // The open window's controller, none while no window is open.
  SettingsWindowController* open() { return open_.get(); }
  PaneContext& context() { return context_; }

 private:
  SettingsWindowController& controller();

  Gtk::Application* application_;
  PaneContext context_;
  NativeFolderChooser nativeChooser_;
  FolderChooser& chooser_;
  std::unique_ptr<SettingsWindowController> open_;
  // Closed windows, dropped at the next turn of the main loop (a window goes after its close signal).
  std::vector<std::unique_ptr<SettingsWindowController>> closing_;
  base::Lifetime lifetime_;
};

}  // namespace velmora::settings
