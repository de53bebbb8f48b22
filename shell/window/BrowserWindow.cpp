#include "shell/window/BrowserWindow.hpp"

#include <glibmm/main.h>
#include <gtkmm/application.h>
#include <gtkmm/applicationwindow.h>

#include <map>
#include <string>
#include <vector>

#include "shell/base/Log.hpp"
#include "shell/pages/PageFocus.hpp"
#include "shell/window/CommandOfKey.hpp"
#include "shell/window/HeldKeys.hpp"
#include "shell/window/WakingCover.hpp"
#include "shell/window/WindowChords.hpp"
#include "shell/window/WindowGeometry.hpp"

namespace velmora::window {

BrowserWindow::BrowserWindow() {
  set_title("Velmora");
  set_default_size(static_cast<int>(kWindowSize.width), static_cast<int>(kWindowSize.height));
  set_show_menubar(false);
  keys_ = Gtk::EventControllerKey::create();
  keys_->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
  keys_->signal_key_pressed().connect(sigc::mem_fun(*this, &BrowserWindow::keyPressed), false);
  add_controller(keys_);
  // gtkmm takes a window out of its application whenever it hides, through a handler of its own on
  // the hide signal, the only one connected yet. A browser window hides only for the quit that the
  // user may still answer with staying open, and it must come back whole: out of its application it
  // has none of the application's shortcuts, and once it has been out, GTK has told the items of its
  // menus that the window's own actions went and never tells them that they are back. It stays in
  // its application until it is destroyed, as GTK itself keeps windows.
  const guint hide = g_signal_lookup("hide", GTK_TYPE_WIDGET);
  int dropped = 0;
  while (const gulong handler = g_signal_handler_find(gobj(), G_SIGNAL_MATCH_ID, hide, 0, nullptr, nullptr, nullptr)) {
    g_signal_handler_disconnect(gobj(), handler);
    ++dropped;
  }
  if (dropped != 1) log::app.error("window: {} handlers of its hide signal where gtkmm connects one", dropped);
}

BrowserWindow::~BrowserWindow() { keyPressEnd_.disconnect(); }

void BrowserWindow::setContent(Gtk::Widget& content) {
  content.set_size_request(static_cast<int>(kWindowMinimumSize.width), static_cast<int>(kWindowMinimumSize.height));
  set_child(content);
}

void BrowserWindow::applyTitle(std::string_view title) {
  if (get_title() == Glib::ustring(std::string(title))) return;
  set_title(std::string(title));
}

bool BrowserWindow::routeAction(std::string_view detailedAction) {
  const auto call = parseActionCall(detailedAction);
  if (!call) return false;
  // Only the window's own actions are routed early; "win." is how a detailed name reaches them.
  const std::string prefix = "win.";
  if (!call->name.starts_with(prefix)) return false;
  const std::string local = call->name.substr(prefix.size());
  Gio::ActionGroup& actions = *this;
  if (!actions.has_action(local) || !actions.get_action_enabled(local)) return false;
  if (call->target) {
    actions.activate_action(local, call->target);
  } else {
    actions.activate_action(local);
  }
  return true;
}

bool BrowserWindow::keyPressed(guint keyval, guint, Gdk::ModifierType state) {
  // The press is handled, to its last shortcut, before the main loop turns again.
  handlingKeyPress_ = true;
  if (!keyPressEnd_.connected())
    keyPressEnd_ = Glib::signal_idle().connect(
        [this] {
          handlingKeyPress_ = false;
          return false;
        },
        Glib::PRIORITY_HIGH);
  if (beforeChords_) beforeChords_();
  // The keys typed while a waking tab's cover has the keyboard wait for its page.
  if (auto* cover = dynamic_cast<WakingCover*>(get_focus());
      cover != nullptr && cover->holdKey(gtk_event_controller_get_current_event(GTK_EVENT_CONTROLLER(keys_->gobj()))))
    return true;
  if (const auto handled = tabPressed(keyval, state)) return *handled;
  // GTK's windows also open the toolkit's own inspector with Ctrl+Shift+I and Ctrl+Shift+D where the
  // desktop leaves those keys on (Debian does), asking the user whether to risk breaking the program.
  // Here Ctrl+Shift+I is the page inspector's alone: while pages may not be inspected it does nothing.
  const auto mods = state & (Gdk::ModifierType::CONTROL_MASK | Gdk::ModifierType::SHIFT_MASK |
                             Gdk::ModifierType::ALT_MASK | Gdk::ModifierType::SUPER_MASK);
  const guint lower = gdk_keyval_to_lower(keyval);
  if (mods == (Gdk::ModifierType::CONTROL_MASK | Gdk::ModifierType::SHIFT_MASK) &&
      (lower == GDK_KEY_d || (lower == GDK_KEY_i && !get_action_enabled("show-web-inspector"))))
    return true;
  const auto action = routedChord(keyval, static_cast<GdkModifierType>(state));
  return action && routeAction(*action);
}

std::optional<bool> BrowserWindow::tabPressed(guint keyval, Gdk::ModifierType state) {
  const bool tab = keyval == GDK_KEY_Tab || keyval == GDK_KEY_ISO_Left_Tab || keyval == GDK_KEY_KP_Tab;
  const auto mods =
      state & (Gdk::ModifierType::CONTROL_MASK | Gdk::ModifierType::ALT_MASK | Gdk::ModifierType::SUPER_MASK);
  GdkEvent* event = gtk_event_controller_get_current_event(GTK_EVENT_CONTROLLER(keys_->gobj()));
  if (!tab || mods != Gdk::ModifierType{} || event == nullptr) return std::nullopt;
  const std::pair press{gdk_event_get_time(event), keyval};
  Gtk::Widget* focus = get_focus();
  if (focus != nullptr && pages::pageHolding(focus->gobj()) != nullptr) {
    tabInPage_ = press;
    return false;
  }
  // The page already passed the keyboard on for this press.
  if (tabInPage_ == press) {
    tabInPage_.reset();
    return true;
  }
  // The toolkit moves the focus; when that takes it into a page, the page is handed the same press,
  // so that its first link (or its last) takes the keyboard rather than the page as a whole.
  auto held = std::make_shared<HeldKeys>();
  held->hold(event);
  Glib::signal_idle().connect_once([this, held, alive = lifetime_.token()] {
    if (alive.expired()) return;
    Gtk::Widget* now = get_focus();
    if (now != nullptr && pages::pageHolding(now->gobj()) != nullptr) HeldKeys::replay(std::move(*held), alive);
  });
  return false;
}

namespace {

// The toolkit opens its inspector, or first asks whether to, from Ctrl+Shift+I and Ctrl+Shift+D in
// any of its windows where the desktop leaves those keys on (Debian does). Every window of ours is
// built on one of these two types; their default handler of the key's signal does nothing.
void keepToolkitInspectorShut() {
  static const auto shut = +[](GtkWindow*, gboolean) -> gboolean { return FALSE; };
  for (const GType type : {Gtk::Window::get_type(), Gtk::ApplicationWindow::get_type()}) {
    g_type_class_ref(type);
    if (g_signal_lookup("enable-debugging", type) != 0)
      g_signal_override_class_handler("enable-debugging", type, G_CALLBACK(shut));
  }
}

}  // namespace

void installChords(Gtk::Application& application) {
  static const bool shut = (keepToolkitInspectorShut(), true);
  static_cast<void>(shut);
  std::map<std::string, std::vector<Glib::ustring>> accels;
  for (const auto& chord : windowChords()) {
    accels[std::string(chord.action)].push_back(std::string(chord.accelerator));
  }
  for (const auto& [action, keys] : accels) application.set_accels_for_action(action, keys);
}

}  // namespace velmora::window
