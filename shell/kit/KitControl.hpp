#pragma once

#include <gdk/gdk.h>
#include <gtkmm/widget.h>

#include <functional>
#include <string_view>

#include "shell/kit/Appearance.hpp"
#include "shell/kit/FocusRing.hpp"
#include "shell/kit/ShapeFollowing.hpp"

namespace velmora::kit {

// What every control of the kit shares: the shape it follows, its own focus ring in place of the
// theme's, hover tracking, redrawing when the appearance changes, and its accessible name.
// Keyboard focus does not move on click; Tab reaches every enabled control.
class KitControl : public Gtk::Widget, public ShapeFollowing {
 public:
  // Stores the shape and lays the control out again; the control does not compare it with the old one.
  ~KitControl() override;

  void follow(Shape shape) override;
  Shape shape() const { return shape_; }

  bool hasFocus() const { return hasFocus_; }
  bool isHovered() const { return isHovered_; }
  const FocusRing& focusRing() const { return focusRing_; }
  // The corner radius the control draws with now; the ring takes this + 4.
  virtual double cornerRadius() const = 0;

  // Space with no modifier (Caps Lock and the like aside): the key the kit's controls answer.
  static bool isPlainSpace(guint keyval, GdkModifierType state);
  // Space or Return with no modifier: what presses a focused button.
  static bool isButtonPressKey(guint keyval, GdkModifierType state);
  // Tab or Shift-Tab with nothing but Shift held (Caps Lock and the like aside).
  static bool isTabKey(guint keyval, GdkModifierType state);

  // How a control that dims itself looks while it is disabled.
  enum class DisabledLook { dimmed, unchanged };
  // Disables the control; `unchanged` keeps the alpha it has now (a pressed button awaiting its answer
  // keeps its look). Enabling it again draws it whole.
  void disable(DisabledLook look);

 protected:
  explicit KitControl(Shape shape);

  Appearance appearance() const;
  double deviceScale() const;
  void setAccessibleLabel(std::string_view label);

  // Tracks the pointer so that `isHovered` follows it; controls that show no hover fill leave it off.
  void trackHover();
  // Calls `pressed` when the primary button is released over the control, as platform buttons do.
  void pressOnRelease(std::function<void()> pressed);
  // Calls `pressed` as soon as the primary button goes down over the control (no tracking, no highlight).
  void actOnPress(std::function<void()> pressed);
  // Calls `act` for Space with no modifier, leaving every other key to GTK.
  void answerPlainSpace(std::function<void()> act);
  // The accessible checked state (switches and radio segments).
  void setAccessibleChecked(bool checked);
  // Draws the control at alpha 0.4 whenever it is not sensitive, however that was set.
  void dimWhenDisabled();
  // Calls `key` for each key press before GTK's own handling; answering true consumes the key.
  void handleKeys(std::function<bool(guint keyval, GdkModifierType state)> key);

  // Hooks for the concrete controls.
  virtual void onAppearanceChanged();
  virtual void onHoverChanged();
  virtual void onFocusChanged();
  // What GTK's activation of the control does (the accessible press action among others).
  virtual void onActivate();
  // Places the focus ring for the current size and radius; called before drawing.
  void placeRing();
  void snapshotRing(const Glib::RefPtr<Gtk::Snapshot>& snapshot) const;

  void size_allocate_vfunc(int width, int height, int baseline) override;

  Shape shape_;
  FocusRing focusRing_;
  bool hasFocus_ = false;
  bool isHovered_ = false;

 private:
  void focusMoved();
  sigc::connection windowFocus_;
  bool keepLookWhileDisabling_ = false;
};

}  // namespace velmora::kit
