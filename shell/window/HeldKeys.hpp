#pragma once

#include <gdk/gdk.h>

#include <deque>
#include <memory>

namespace velmora::window {

// Key presses and releases kept while what they were typed for cannot take them yet (a tab's page
// waking from rest), in their order, to be handed back once it can. The keys go back to the
// display's event queue one at a time, each once the main loop has nothing more urgent to do, so
// every key meets the window as the one before left it (a find bar opened by Ctrl+F takes the
// letters typed after it), as between a user's keystrokes. They reach whatever has the keyboard
// focus when they arrive.
class HeldKeys {
 public:
  HeldKeys() = default;
  HeldKeys(HeldKeys&&) = default;
  HeldKeys& operator=(HeldKeys&&) = default;

  // Keeps a key press or release (a reference of it).
  void hold(GdkEvent* event);
  bool empty() const { return events_.empty(); }
  std::size_t size() const { return events_.size(); }
  // Hands the keys back, in order, while `alive` holds and their window exists; dropped otherwise.
  static void replay(HeldKeys keys, std::weak_ptr<const void> alive);

 private:
  struct Unref {
    void operator()(GdkEvent* event) const { gdk_event_unref(event); }
  };
  std::deque<std::unique_ptr<GdkEvent, Unref>> events_;
};

}  // namespace velmora::window
