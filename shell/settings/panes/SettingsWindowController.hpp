#pragma once

#include <gtkmm/application.h>
#include <gtkmm/box.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/window.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "shell/kit/ShapeTracking.hpp"
#include "shell/settings/SettingsReading.hpp"
#include "shell/settings/panes/PaneSwitcher.hpp"
#include "shell/settings/panes/SettingsPane.hpp"
#include "shell/window/LiveAnnouncer.hpp"

namespace velmora::settings {

struct PaneContext;
class FolderChooser;

// The settings window: one pane at a time under a toolbar of six panes, 720 wide and as high as the
// shown pane; on a screen too short for the pane the window ends at the screen's work area and the
// pane scrolls inside it. The pane is built anew each time the window switches to it, and the last
// chosen pane is remembered in the setting "settingsPane", so the window opens on it. Its cards and
// controls follow the corner shape. Ctrl+W (the key of Close tab) and Escape close it. Main thread.
class SettingsWindowController {
 public:
  // Makes the window on the remembered pane; `application` may be none (under test).
  SettingsWindowController(Gtk::Application* application, PaneContext& context, FolderChooser& chooser);
  ~SettingsWindowController();
  SettingsWindowController(const SettingsWindowController&) = delete;
  SettingsWindowController& operator=(const SettingsWindowController&) = delete;

  // Runs once the window closed (its close button, Ctrl+W or Escape); the owner may drop the
  // controller at once.
  std::function<void()> onClose = [] {};

  // Brings the window forward on the pane, building it when another pane shows; the Memory pane
  // puts the keyboard on the budget.
  void show(Pane pane);
  // Brings the window forward on the pane it shows.
  void present();
  // A toolbar click: the pane shown already changes nothing.
  void paneClicked(Pane pane);
  // Replaces the shown pane with a new one and fits the window to it, as far as the screen allows.
  void switchPane(Pane pane);
  // Closes the window as its close button does.
  void close();
  // Speaks a short sentence to assistive technologies from this window, with its priority (10 low,
  // 90 high).
  void speak(const std::string& text, int priority);

  Gtk::Window& window() { return *window_; }
  Gtk::ScrolledWindow& scroller() { return *scroller_; }
  PaneSwitcher& switcher() { return *switcher_; }
  SettingsPane* pane() { return pane_.get(); }
  std::optional<Pane> shownPane() const { return shown_; }

 private:
  bool closeRequested();
  void installKeys();

  PaneContext& context_;
  FolderChooser& chooser_;
  std::unique_ptr<Gtk::Window> window_;
  PaneSwitcher* switcher_;
  Gtk::Box* container_;
  // Holds the shown pane; it scrolls only where the window is shorter than the pane.
  Gtk::ScrolledWindow* scroller_;
  // Held here, not by the container: it lets go of its own regions when it goes.
  std::unique_ptr<window::LiveAnnouncer> voice_;
  std::unique_ptr<SettingsPane> pane_;
  std::optional<Pane> shown_;
  std::optional<kit::ShapeTracking> shapeTracking_;
  bool closed_ = false;
};

}  // namespace velmora::settings
