/*
 * Draws a push button with a text title and runs its clicks. The pointer and the keyboard both
 * lead to performClick, which calls onPress only while the button is sensitive. Measuring and
 * painting each build a TextLine from the same title, style and weight, so the space asked for
 * matches the text drawn.
 */
#include "shell/kit/TextButton.hpp"

#include <gtkmm/snapshot.h>

#include <cmath>

#include "shell/kit/Painting.hpp"
#include "shell/kit/TextLine.hpp"

namespace velmora::kit {
namespace {

const KitClassInit::Data textButtonClass{GTK_ACCESSIBLE_ROLE_BUTTON, "velmora-text-button"};

}  // namespace

TextButton::TextButton(std::string_view title, Options options)
    : Glib::ObjectBase("VelmoraTextButton"),
      KitClassInit(textButtonClass),
      KitControl(options.shape),
      options_(std::move(options)) {
  set_name(options_.identifier);
  setTitle(title);
  // setTitle above has already counted the first title, so the counter is cleared to count only
  // later title changes.
  sizeInvalidations_ = 0;
  if (options_.fillsOnHover) trackHover();
  dimWhenDisabled();

  pressOnRelease([this] { performClick(); });
  handleKeys([this](guint keyval, GdkModifierType state) { return keyPressed(keyval, state); });
}

// The shown title and the accessible label are compared separately, so a new spoken text alone
// causes no resize. Calling without a spoken text puts the label back to the title.
void TextButton::setTitle(std::string_view title, std::optional<std::string_view> spoken) {
  if (title_ != title) {
    title_ = std::string(title);
    ++sizeInvalidations_;
    queue_resize();
    queue_draw();
  }
  const std::string label(spoken.value_or(title_));
  // An unchanged label is not sent to assistive technologies again.
  if (accessibleLabel_ != label) {
    accessibleLabel_ = label;
    setAccessibleLabel(label);
  }
}

void TextButton::performClick() {
  if (!is_sensitive()) return;
  onPress();
}

// Worked out afresh on each call from the hover and sensitivity states, so a repaint picks up
// their current values.
ControlColors TextButton::colors() const {
  return textButtonColors(options_.style, isHovered_, is_sensitive(), options_.hoverFill);
}

TypeStyle TextButton::titleStyle(Size size) {
  if (size.kind == Size::Kind::large) return TypeStyle{TypeStyle::Family::instrumentSans, 16, 26};
  return TypeStyle{TypeStyle::Family::system, 13, 18};
}

int TextButton::titleWeight(Size size) {
  switch (size.kind) {
    case Size::Kind::compact:
      return 400;
    case Size::Kind::regular:
      return 500;
    case Size::Kind::large:
      // The large size leaves the switch and takes the 600 below, which also gives the function a
      // return on every path.
      break;
  }
  return 600;
}

::velmora::kit::Size TextButton::intrinsicSize() const {
  // TextLine is given a non-const widget while measuring is const, hence the cast.
  auto& self = const_cast<TextButton&>(*this);
  const TextLine line(self, title_, titleStyle(options_.size), titleWeight(options_.size));
  return textButtonSize(options_.style, options_.size, line.width(), deviceScale());
}

double TextButton::cornerRadius() const {
  return drawableRadius(radiusFor(options_.radius, shape_),
                        {static_cast<double>(get_width()), static_cast<double>(get_height())});
}

void TextButton::measure_vfunc(Gtk::Orientation orientation, int, int& minimum, int& natural, int& minimumBaseline,
                               int& naturalBaseline) const {
  // The full qualification is needed because plain Size means the button's own size kind inside
  // this class.
  const ::velmora::kit::Size size = intrinsicSize();
  const double extent = orientation == Gtk::Orientation::HORIZONTAL ? size.width : size.height;
  // Rounded up so that a fractional width does not cut the title: 71.2 asks for 72.
  minimum = natural = static_cast<int>(std::ceil(extent));
  minimumBaseline = naturalBaseline = -1;
}

void TextButton::snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) {
  const Rect bounds{0, 0, static_cast<double>(get_width()), static_cast<double>(get_height())};
  const Appearance look = appearance();
  const ControlColors look_ = colors();
  auto* s = snapshot->gobj();
  painting::controlBackground(s, bounds, cornerRadius(), look_, look);
  // Keep the style and weight the same as in intrinsicSize, or the title no longer fits the
  // measured size.
  const TextLine line(*this, title_, titleStyle(options_.size), titleWeight(options_.size));
  const double scale = deviceScale();
  // The offsets are worked out with the device scale, from the bounds and the line's own width and
  // height.
  line.draw(s, centredOffset(bounds.width, line.width(), scale), centredOffset(bounds.height, line.height(), scale),
            Tokens::resolve(look_.title, look));
  placeRing();
  snapshotRing(snapshot);
}

void TextButton::onFocusChanged() { onFocusChange(hasFocus_); }

bool TextButton::keyPressed(guint keyval, GdkModifierType state) {
  // Tab is taken only when an onTab handler is set; otherwise the key goes on to the press-key
  // test below.
  if (onTab && isTabKey(keyval, state)) {
    // The handler gets true when Shift is held, which is the backward direction.
    onTab((state & GDK_SHIFT_MASK) != 0);
    return true;
  }
  // Keyboard access is always on here, so every button answers Space (and Return, as platform buttons do).
  if (!isButtonPressKey(keyval, state)) return false;
  // The key counts as handled even when performClick does nothing because the button is
  // insensitive.
  performClick();
  return true;
}

}  // namespace velmora::kit
