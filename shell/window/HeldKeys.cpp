#include "shell/window/HeldKeys.hpp"

#include <glibmm/main.h>

namespace velmora::window {

void HeldKeys::hold(GdkEvent* event) {
  if (event != nullptr) events_.emplace_back(gdk_event_ref(event));
}

void HeldKeys::replay(HeldKeys keys, std::weak_ptr<const void> alive) {
  if (keys.empty()) return;
  auto left = std::make_shared<HeldKeys>(std::move(keys));
  // Idle priority comes after the trackers that bring the window's commands and views in step with
  // a change (high idle), so a key put back finds them as they are after the key before it.
  Glib::signal_idle().connect(
      [left, alive] {
        if (alive.expired() || left->events_.empty()) return false;
        auto event = std::move(left->events_.front());
        left->events_.pop_front();
        GdkSurface* surface = gdk_event_get_surface(event.get());
        if (surface == nullptr || gdk_surface_is_destroyed(surface)) return false;
        gdk_display_put_event(gdk_event_get_display(event.get()), event.get());
        return !left->events_.empty();
      },
      Glib::PRIORITY_DEFAULT_IDLE);
}

}  // namespace velmora::window
