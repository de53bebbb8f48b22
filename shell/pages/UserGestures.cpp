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

gboolean UserGestures::event(GtkEventControllerLegacy*, GdkEvent* event, UserGestures* self) {
  switch (gdk_event_get_event_type(event)) {
    case GDK_BUTTON_PRESS:
    case GDK_KEY_PRESS:
    case GDK_TOUCH_BEGIN:
      self->pressed();
      break;
    default:
      break;
  }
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
