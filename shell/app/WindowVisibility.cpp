/*
 * Reduces the mapped and minimised state of the followed windows to one boolean and calls back
 * when it flips. Map, unmap, destroy and surface state signals all end in recompute, which reads
 * each window's state afresh instead of trusting what the signal said. Windows are held as raw
 * pointers, so an entry has to go before its window does; the destroy signal sees to that through
 * forget.
 */
#include "shell/app/WindowVisibility.hpp"

#include <algorithm>

namespace velmora::app {

bool windowShown(bool mapped, Gdk::Toplevel::State state) {
  return mapped && (state & Gdk::Toplevel::State::MINIMIZED) != Gdk::Toplevel::State::MINIMIZED;
}

WindowVisibility::~WindowVisibility() {
  for (auto& followed : followed_) {
    for (auto& connection : followed.connections) connection.disconnect();
    followed.stateConnection.disconnect();
  }
}

void WindowVisibility::follow(Gtk::Window& window) {
  auto& followed = followed_.emplace_back();
  followed.window = &window;
  Gtk::Window* target = &window;
  followed.connections.push_back(window.signal_map().connect([this] { recompute(); }));
  followed.connections.push_back(window.signal_unmap().connect([this] { recompute(); }));
  // The surface is missing until realisation. The entry is looked up by window because followed_
  // can reallocate or shift, which would leave a captured reference dangling.
  followed.connections.push_back(window.signal_realize().connect([this, target] {
    for (auto& each : followed_)
      if (each.window == target) watchSurface(each);
  }));
  followed.connections.push_back(window.signal_destroy().connect([this, target] { forget(*target); }));
  if (window.get_realized()) watchSurface(followed);
  recompute();
}

void WindowVisibility::watchSurface(Followed& followed) {
  followed.stateConnection.disconnect();
  followed.toplevel = std::dynamic_pointer_cast<Gdk::Toplevel>(followed.window->get_surface());
  if (followed.toplevel)
    followed.stateConnection = followed.toplevel->property_state().signal_changed().connect([this] { recompute(); });
}

void WindowVisibility::forget(Gtk::Window& window) {
  const auto at = std::ranges::find(followed_, &window, &Followed::window);
  if (at == followed_.end()) return;
  for (auto& connection : at->connections) connection.disconnect();
  at->stateConnection.disconnect();
  followed_.erase(at);
  recompute();
}

void WindowVisibility::recompute() {
  const bool shown = std::ranges::any_of(followed_, [](const Followed& followed) {
    const auto state = followed.toplevel ? followed.toplevel->get_state() : Gdk::Toplevel::State{};
    return windowShown(followed.window->get_mapped(), state);
  });
  // With two windows shown, minimising one leaves the result true, so nobody is told.
  if (shown == shown_) return;
  shown_ = shown;
  onChange_(shown);
}

}  // namespace velmora::app
