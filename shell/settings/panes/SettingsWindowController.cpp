#include "shell/settings/panes/SettingsWindowController.hpp"

#include <gtkmm/adjustment.h>
#include <gtkmm/eventcontrollerkey.h>
#include <gtkmm/headerbar.h>
#include <gtkmm/shortcutcontroller.h>

#include "shell/kit/QuietParts.hpp"
#include "shell/settings/Settings.hpp"
#include "shell/settings/panes/PaneContext.hpp"
#include "shell/settings/panes/PaneFactory.hpp"
#include "shell/settings/views/PaneGeometry.hpp"

namespace velmora::settings {

SettingsWindowController::SettingsWindowController(Gtk::Application* application, PaneContext& context,
                                                   FolderChooser& chooser)
    : context_(context),
      chooser_(chooser),
      window_(std::make_unique<Gtk::Window>()),
      switcher_(Gtk::make_managed<PaneSwitcher>()),
      container_(Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 0)),
      scroller_(Gtk::make_managed<Gtk::ScrolledWindow>()),
      voice_(std::make_unique<window::LiveAnnouncer>()) {
  if (application != nullptr) gtk_window_set_application(window_->gobj(), application->gobj());
  window_->set_name("settings");
  // Its height follows the pane; it is never resized by hand, maximized or made full screen. A
  // window that cannot be resized takes its content's natural size within the screen's work area:
  // the scroller asks for the pane's whole height, and needs little, so on a short screen the window
  // ends at the work area and the pane scrolls. The width stays the pane's.
  window_->set_resizable(false);
  auto* bar = Gtk::make_managed<Gtk::HeaderBar>();
  bar->set_title_widget(*switcher_);
  bar->set_decoration_layout(":close");
  window_->set_titlebar(*bar);
  container_->set_size_request(static_cast<int>(pane::width), -1);
  scroller_->set_policy(Gtk::PolicyType::NEVER, Gtk::PolicyType::AUTOMATIC);
  scroller_->set_propagate_natural_height(true);
  scroller_->set_propagate_natural_width(true);
  scroller_->set_vexpand(true);
  kit::quietScrollbars(*scroller_);
  // The voice takes no room; the pane goes above it.
  container_->append(*scroller_);
  container_->append(*voice_);
  window_->set_child(*container_);
  switcher_->onPick = [this](Pane pane) { paneClicked(pane); };
  installKeys();
  window_->signal_close_request().connect(sigc::mem_fun(*this, &SettingsWindowController::closeRequested), false);
  const kit::Shape shape = context_.settings.shape.peek();
  switchPane(context_.settings.settingsPane.peek());
  shapeTracking_.emplace(*window_, shape, [this] { return context_.settings.shape.get(); });
}

SettingsWindowController::~SettingsWindowController() {
  shapeTracking_.reset();
  if (pane_) scroller_->unset_child();
  pane_.reset();
  container_->remove(*voice_);
  window_->unset_child();
  window_->destroy();
}

void SettingsWindowController::installKeys() {
  // The key of the main menu's Close tab closes this window, as it closes a tab in a browser
  // window; Escape closes it as it closes the desktop's own settings windows.
  auto keys = Gtk::ShortcutController::create();
  keys->set_scope(Gtk::ShortcutScope::LOCAL);
  std::vector<std::string> accelerators{"Escape"};
  if (context_.accelerators) {
    for (const auto& accelerator : context_.accelerators("win.close-tab")) accelerators.push_back(accelerator);
  } else {
    accelerators.push_back("<Control>w");
  }
  for (const auto& accelerator : accelerators) {
    keys->add_shortcut(
        Gtk::Shortcut::create(Gtk::ShortcutTrigger::parse_string(accelerator),
                              Gtk::CallbackAction::create([this](Gtk::Widget&, const Glib::VariantBase&) {
                                close();
                                return true;
                              })));
  }
  window_->add_controller(keys);
}

void SettingsWindowController::show(Pane pane) {
  if (context_.settings.settingsPane.peek() != pane || !pane_) {
    context_.settings.settingsPane.set(pane);
    switchPane(pane);
  }
  window_->present();
  if (pane_) {
    if (Gtk::Widget* focus = pane_->firstFocus()) focus->grab_focus();
  }
}

void SettingsWindowController::present() { window_->present(); }

void SettingsWindowController::paneClicked(Pane pane) {
  if (pane == context_.settings.settingsPane.peek() && pane_) {
    // A click on the pane shown already: the toolbar keeps showing it pressed.
    switcher_->select(pane);
    return;
  }
  context_.settings.settingsPane.set(pane);
  switchPane(pane);
}

void SettingsWindowController::switchPane(Pane pane) {
  if (closed_) return;
  auto made = makePane(pane, context_, context_.settings.shape.peek(), chooser_);
  if (pane_) scroller_->unset_child();
  pane_ = std::move(made);
  shown_ = pane;
  Gtk::Widget& view = pane_->view();
  view.set_halign(Gtk::Align::START);
  view.set_valign(Gtk::Align::START);
  scroller_->set_child(view);
  // A new pane starts at its top.
  scroller_->get_vadjustment()->set_value(0);
  window_->set_title(std::string(paneItem(pane).label));
  switcher_->select(pane);
  // A window that cannot be resized takes its content's size: 720 wide, as high as the pane.
  window_->set_default_size(-1, -1);
}

void SettingsWindowController::close() { window_->close(); }

void SettingsWindowController::speak(const std::string& text, int priority) { voice_->post(text, priority); }

bool SettingsWindowController::closeRequested() {
  if (closed_) return true;
  closed_ = true;
  // The window goes with its controller, which `onClose` may drop at once: nothing of the
  // controller is touched after it.
  window_->set_visible(false);
  onClose();
  return true;
}

}  // namespace velmora::settings
