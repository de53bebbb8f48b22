#include "shell/pages/UserGestures.hpp"

#include "shell/base/Log.hpp"

namespace velmora::pages {

UserGestures::UserGestures(GtkWidget* view) : view_(view) {
  if (view_ == nullptr) return;
  controller_ = gtk_event_controller_legacy_new();
  // Before the view's own handlers, so the press counts before the page hears of it.
  gtk_event_controller_set_propagation_phase(controller_, GTK_PHASE_CAPTURE);
  g_signal_connect(controller_, "event", G_CALLBACK(&UserGestures::event), this);
  // The view owns the controller; the reference kept here outlives a view that goes first.
  g_object_ref(controller_);
  gtk_widget_add_controller(view_, controller_);
}

UserGestures::~UserGestures() {
  if (controller_ == nullptr) return;
  g_signal_handlers_disconnect_by_data(controller_, this);
  if (gtk_event_controller_get_widget(controller_) == view_) gtk_widget_remove_controller(view_, controller_);
  g_object_unref(controller_);
}

bool UserGestures::take(GestureUse use) {
  std::uint64_t& used = used_[static_cast<std::size_t>(use)];
  if (presses_ == 0 || used == presses_) return false;
  used = presses_;
  return true;
}

bool UserGestures::firstRefusal(GestureUse use) {
  std::uint64_t& refused = refused_[static_cast<std::size_t>(use)];
  if (refused == presses_ + 1) return false;
  refused = presses_ + 1;
  return true;
}

namespace {

// Whether the key press is one of the program's shortcuts, matched as the toolkit matches them. A
// shortcut whose command is off now reaches the page all the same.
bool isShortcut(GdkEvent* event, GtkWidget* view) {
  auto* window = GTK_WINDOW(gtk_widget_get_root(view));
  GtkApplication* application = window != nullptr ? gtk_window_get_application(window) : nullptr;
  if (application == nullptr) return false;
  bool found = false;
  char** actions = gtk_application_list_action_descriptions(application);
  for (char** action = actions; !found && *action != nullptr; ++action) {
    char** accels = gtk_application_get_accels_for_action(application, *action);
    for (char** accel = accels; !found && *accel != nullptr; ++accel) {
      guint key = 0;
      GdkModifierType modifiers{};
      if (gtk_accelerator_parse(*accel, &key, &modifiers) && key != 0)
        found = gdk_key_event_matches(event, key, modifiers) == GDK_KEY_MATCH_EXACT;
    }
    g_strfreev(accels);
  }
  g_strfreev(actions);
  return found;
}

}  // namespace

bool countsAsActivation(GdkEvent* event, GtkWidget* view) {
  switch (gdk_event_get_event_type(event)) {
    case GDK_BUTTON_PRESS:
    case GDK_TOUCH_BEGIN:
      return true;
    case GDK_KEY_PRESS:
      // As browsers count a user's activation: not Escape, which dismisses, nor the program's own
      // shortcuts, nor a modifier key alone (the first half of a shortcut).
      return gdk_key_event_get_keyval(event) != GDK_KEY_Escape && !gdk_key_event_is_modifier(event) &&
             !isShortcut(event, view);
    default:
      return false;
  }
}

gboolean UserGestures::event(GtkEventControllerLegacy*, GdkEvent* event, UserGestures* self) {
  if (countsAsActivation(event, self->view_)) self->pressed();
  return FALSE;
}

bool allowedByGesture(UserGestures* gestures, bool engineGesture, GestureUse use) {
  if (engineGesture && gestures != nullptr && gestures->take(use)) return true;
  if (gestures != nullptr && !gestures->firstRefusal(use)) return false;
  switch (use) {
    case GestureUse::program:
      log::links.info("Refused a page's link to another program: each needs a click or key press of its own");
      break;
    case GestureUse::window:
      log::pages.info("Blocked a page's pop-up: one window per click or key press");
      break;
    case GestureUse::print:
      log::pages.info("Refused a page's print dialog: each needs a click or key press in the page");
      break;
  }
  return false;
}

}  // namespace velmora::pages
