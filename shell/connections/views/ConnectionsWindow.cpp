#include "shell/connections/views/ConnectionsWindow.hpp"

#include <gtkmm/shortcutcontroller.h>

#include "shell/sessions/KeptWindowSize.hpp"

namespace velmora::connections {

ConnectionsWindow::ConnectionsWindow(std::unique_ptr<ConnectionsModel> model, settings::Settings& settings,
                                     Gtk::Application& application)
    : model_(std::move(model)),
      settings_(settings),
      view_(std::make_unique<ConnectionsView>(*model_, settings_.shape.peek())),
      ground_(kit::ColorToken::ground) {
  const kit::Shape shape = settings_.shape.peek();
  window_.set_title("Connections");
  window_.set_name("connections");
  window_.set_icon_name("org.velmora.Velmora");
  ground_.setChild(*view_);
  ground_.set_size_request(minimumWidth, minimumHeight);
  window_.set_child(ground_);
  const std::optional<settings::KeptWindowFrame> kept = settings_.connectionsWindow.peek();
  window_.set_default_size(kept ? std::max(kept->width, minimumWidth) : defaultWidth,
                           kept ? std::max(kept->height, minimumHeight) : defaultHeight);
  if (kept && kept->maximized) window_.maximize();
  application.add_window(window_);

  // The file menu's close commands reach this window as they reach a browser window.
  actions_ = Gio::SimpleActionGroup::create();
  actions_->add_action("close-tab", [this] { close(); });
  actions_->add_action("close", [this] { close(); });
  window_.insert_action_group("win", actions_);
  // Escape closes it too, as it closes the settings window and the other small windows.
  auto keys = Gtk::ShortcutController::create();
  keys->set_scope(Gtk::ShortcutScope::LOCAL);
  keys->add_shortcut(
      Gtk::Shortcut::create(Gtk::ShortcutTrigger::parse_string("Escape"), Gtk::NamedAction::create("win.close")));
  window_.add_controller(keys);

  window_.signal_close_request().connect(
      [this] {
        closing();
        return false;
      },
      false);
  shape_.emplace(*view_, shape, [this] { return settings_.shape.get(); });
  base::spawn(model_->show(), lifetime_);
}

ConnectionsWindow::~ConnectionsWindow() {
  shape_.reset();
  if (!closed_) model_->close();
  // A window the user closed is gone already (GTK destroys a window on close): only one still open
  // lets go of its content here.
  if (window_.gobj() == nullptr) return;
  window_.unset_child();
  window_.set_visible(false);
}

void ConnectionsWindow::closing() {
  if (closed_) return;
  closed_ = true;
  model_->close();
  sessions::WindowSize before;
  window_.get_default_size(before.width, before.height);
  const bool maximized = window_.is_maximized();
  const auto kept =
      sessions::keptWindowSize({window_.get_width(), window_.get_height()}, before,
                               maximized ? sessions::WindowShowing::maximized : sessions::WindowShowing::normal);
  settings_.connectionsWindow.set(settings::KeptWindowFrame{kept.width, kept.height, maximized});
  onClose();
}

}  // namespace velmora::connections
