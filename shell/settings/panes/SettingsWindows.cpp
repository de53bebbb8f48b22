/*
 * Keeps at most one open settings window, making its controller on demand in `controller()`, which
 * both `show` overloads go through. A closing controller moves from `open_` to `closing_` and is
 * destroyed later from an idle callback.
 */
#include "shell/settings/panes/SettingsWindows.hpp"

#include <glibmm/main.h>

namespace velmora::settings {

SettingsWindows::SettingsWindows(Gtk::Application* application, PaneContext context, FolderChooser* chooser)
    : application_(application), context_(std::move(context)), chooser_(chooser ? *chooser : nativeChooser_) {
  // What a pane says is spoken from the open settings window, and still told to whoever asked.
  context_.announce = [this, told = std::move(context_.announce)](const std::string& text, int priority) {
    if (open_) open_->speak(text, priority);
    if (told) told(text, priority);
  };
}

SettingsWindows::~SettingsWindows() {
  open_.reset();
  closing_.clear();
}

SettingsWindowController& SettingsWindows::controller() {
  if (!open_) {
    open_ = std::make_unique<SettingsWindowController>(application_, context_, chooser_);
    open_->onClose = [this] {
      // This runs inside the controller's own close handler, so the controller must outlive the
      // call; emptying `open_` lets the next request build a new one.
      closing_.push_back(std::move(open_));
      Glib::signal_idle().connect_once([this, alive = lifetime_.token()] {
        if (!alive.expired()) closing_.clear();
      });
    };
  }
  return *open_;
}

void SettingsWindows::show() { controller().present(); }

void SettingsWindows::show(Pane pane) { controller().show(pane); }

}  // namespace velmora::settings
