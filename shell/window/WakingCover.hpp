#pragma once

#include <gdkmm/texture.h>
#include <gtkmm/eventcontrollerkey.h>
#include <gtkmm/label.h>
#include <gtkmm/widget.h>

#include <cstdint>
#include <functional>
#include <set>

#include "shell/kit/FillView.hpp"
#include "shell/kit/ShapeFollowing.hpp"
#include "shell/kit/VelmoraMarkView.hpp"
#include "shell/window/HeldKeys.hpp"
#include "shell/window/LoadingBarState.hpp"

namespace velmora::window {

// Lies over the page area while a resting tab wakes: the page as it looked when it rested (at one
// pixel per point, hung from the top-left corner, dimmed to 40 percent over `ground`) under a small
// floating note "Waking this tab". It catches every click and scroll, so nothing reaches the
// half-made page; while it leaves, clicks pass through. Keys but Tab are held, in order, for the
// page once it woke: a user who types or presses Ctrl+F while the tab wakes expects them to count.
class WakingCover : public Gtk::Widget, public kit::ShapeFollowing {
 public:
  WakingCover(kit::Shape shape, std::uint64_t tab, Glib::RefPtr<Gdk::Texture> snapshot);
  ~WakingCover() override;

  std::uint64_t tab() const { return tab_; }
  bool isLeaving() const { return isLeaving_; }
  // Takes the cover away: at once, or fading out over 0.15 s; `onGone` then removes it from its
  // parent (it runs once, and not at all when the cover was destroyed first).
  void leave(Motion motion);
  std::function<void()> onGone = [] {};
  // The keys the cover held while it stood, handed over (the cover keeps none after).
  HeldKeys takeHeldKeys() { return std::move(heldKeys_); }
  // A key press the window hands over, in its capture phase, while the cover has the keyboard:
  // held for the page unless it is Tab or a chord whose command runs now (the window's chords would
  // otherwise spend a chord whose command is off, such as Ctrl+F, before the cover saw it).
  // Answers whether it was held.
  bool holdKey(GdkEvent* press);

  void follow(kit::Shape shape) override;
  const kit::FillView& note() const { return note_; }
  kit::Size snapshotSize() const;

 protected:
  void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& minimumBaseline,
                     int& naturalBaseline) const override;
  void size_allocate_vfunc(int width, int height, int baseline) override;
  void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override;

 private:
  bool keyPressed(guint keyval, guint keycode, Gdk::ModifierType state);
  void keyReleased(guint keyval, guint keycode, Gdk::ModifierType state);
  void gone();

  std::uint64_t tab_;
  Glib::RefPtr<Gdk::Texture> snapshot_;
  kit::FillView note_;
  kit::VelmoraMarkView mark_;
  Gtk::Label label_;
  Glib::RefPtr<Gtk::EventControllerKey> keys_;
  HeldKeys heldKeys_;
  // The keys whose press was held: their releases are held too.
  std::set<guint> heldDown_;
  bool isLeaving_ = false;
  guint fade_ = 0;
  std::int64_t fadeStart_ = -1;
};

}  // namespace velmora::window
