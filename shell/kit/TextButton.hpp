#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "shell/kit/ControlGeometry.hpp"
#include "shell/kit/ControlLooks.hpp"
#include "shell/kit/KitClassInit.hpp"
#include "shell/kit/KitControl.hpp"
#include "shell/kit/Tokens.hpp"
#include "shell/kit/TypeStyle.hpp"

namespace velmora::kit {

// The push button with a text title: filled primary, outlined or plain, in three sizes, drawn with the
// palette's colours. A click (released over it), Space or Return presses it and calls `onPress`.
// While it is not sensitive it is drawn at alpha 0.4, whoever disabled it.
class TextButton : private KitClassInit, public KitControl {
 public:
  using Style = TextButtonStyle;
  using Size = TextButtonSize;

  struct Options {
    Style style = Style::outlined;
    Size size = Size::regular();
    Shape shape = Shape::rounded;
    std::string identifier;
    // Takes keyboard focus whenever enabled and answers Space itself.
    bool alwaysFocusable = false;
    Tokens::Radius radius = Tokens::Radius::radiusMd;
    // Tracks the pointer and shows `hoverFill` while hovered (outlined and plain buttons).
    bool fillsOnHover = false;
    ColorToken hoverFill = ColorToken::ground;
  };

  TextButton(std::string_view title, Options options);

  std::function<void()> onPress = [] {};
  std::function<void(bool)> onFocusChange = [](bool) {};
  // When set, Tab and Shift-Tab on the focused button go here (true with Shift) instead of moving focus.
  std::function<void(bool)> onTab;

  // Sets the title when it differs (then the size is measured again) and the accessible label to the
  // spoken label, or to the title without one, when that differs.
  void setTitle(std::string_view title, std::optional<std::string_view> spoken = std::nullopt);
  const std::string& title() const { return title_; }
  const std::string& accessibleLabel() const { return accessibleLabel_; }
  // Highlights nothing (the button has no pressed look) and sends the press, when enabled.
  void performClick();
  // The colours are worked out at each drawing from the style and state; this redraws them.
  void updateColors() { queue_draw(); }

  const Options& options() const { return options_; }
  // The look the button has now, for its style and state.
  ControlColors colors() const;
  ::velmora::kit::Size intrinsicSize() const;
  double cornerRadius() const override;
  // How often the intrinsic size was invalidated by a title change (for tests).
  unsigned sizeInvalidations() const { return sizeInvalidations_; }

  static TypeStyle titleStyle(Size size);
  static int titleWeight(Size size);

 protected:
  void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& minimumBaseline,
                     int& naturalBaseline) const override;
  void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override;
  void onFocusChanged() override;
  void onActivate() override { performClick(); }

 private:
  bool keyPressed(guint keyval, GdkModifierType state);

  Options options_;
  std::string title_;
  std::string accessibleLabel_;
  unsigned sizeInvalidations_ = 0;
};

}  // namespace velmora::kit
