#pragma once

#include <gtk/gtk.h>

#include <cstddef>
#include <cstdint>

namespace velmora::pages {

// What a page may do once for each of the user's gestures: open a window, start another program,
// open the print dialog.
enum class GestureUse { window, program, print };

// The user's own presses (keys, buttons, touches) on one web view that count as activating it. The engine marks
// everything a page does while it handles a press as done on a user gesture, however often the page does it, and marks
// scripts the program itself runs so too. A page therefore gets one new window, one start of another program and one
// print dialog from each real press: one click cannot open hundreds of windows, start the mail program hundreds of
// times or bring the print dialog back after each Cancel. Main thread only.
class UserGestures {
 public:
  // Counts the presses that reach `view` (none when null: presses are then told by hand).
  explicit UserGestures(GtkWidget* view = nullptr);
  ~UserGestures();
  UserGestures(const UserGestures&) = delete;
  UserGestures& operator=(const UserGestures&) = delete;

  // A key, button or touch went down in the view.
  void pressed() { ++presses_; }
  // Whether the latest press may still be used for `use`; a yes uses it up.
  bool take(GestureUse use);
  // Whether a refusal of `use` is the first since the latest press (or since the start): refusals
  // are logged only then, so a page that repeats a refused request writes no stream of lines.
  bool firstRefusal(GestureUse use);

 private:
  static gboolean event(GtkEventControllerLegacy* controller, GdkEvent* event, UserGestures* self);

  GtkWidget* view_ = nullptr;
  GtkEventController* controller_ = nullptr;
  std::uint64_t presses_ = 0;
  static constexpr std::size_t kUses = 3;
  std::uint64_t used_[kUses] = {};
  // The press count at the last logged refusal, plus one (0: none logged yet).
  std::uint64_t refused_[kUses] = {};
};

// Whether the event is a press by which the user activates the page in `view`: a pointer press or
// touch, or a key other than Escape, a modifier alone and the program's shortcuts.
bool countsAsActivation(GdkEvent* event, GtkWidget* view);

// Whether a request the engine marks as made on a user gesture or not (`engineGesture`) may go on
// as `use`: only on a real press not yet used for it. A refusal is logged, once per press.
bool allowedByGesture(UserGestures* gestures, bool engineGesture, GestureUse use);

}  // namespace velmora::pages
