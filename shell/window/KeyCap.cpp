/*
 * Draws a short text in an outlined box of fixed height whose width follows the text. The label is
 * a child parented by hand, so measuring, placing, drawing and unparenting it are all done here.
 * Measuring and allocation both start from the label's natural size, and the fill and outline are
 * painted before the label so that the text lies on top.
 */
#include "shell/window/KeyCap.hpp"

#include <gtkmm/snapshot.h>

#include <algorithm>
#include <cmath>

#include "shell/kit/AccessibleHiding.hpp"
#include "shell/kit/LabelStyle.hpp"
#include "shell/kit/Painting.hpp"
#include "shell/kit/WidgetAppearance.hpp"
#include "shell/window/Placement.hpp"

namespace velmora::window {
namespace {

constexpr double kHeight = 22;
constexpr double kMinimumWidth = 28;
constexpr double kKeyCapInset = 7;

}  // namespace

// A text 10 wide gives max(28, 10 + 14) = 28; one 40 wide gives 54.
double KeyCap::widthFor(double textWidth) { return std::max(kMinimumWidth, textWidth + 2 * kKeyCapInset); }

KeyCap::KeyCap(std::string_view text, kit::Shape shape) : Glib::ObjectBase("VelmoraKeyCap"), shape_(shape) {
  kit::styleLabel(label_, kit::TypeStyle{kit::TypeStyle::Family::system, 13, 18}, 400, kit::ColorToken::ink);
  label_.set_text(std::string(text));
  label_.set_single_line_mode(true);
  label_.set_parent(*this);
  // Neither the cap nor its text is read out: the row says the shortcut in words.
  kit::hideFromAccessibility(*this);
  kit::hideFromAccessibility(label_);
  kit::watchAppearance(*this, [this] { queue_draw(); });
}

// GTK wants children unparented before their parent is finalized, and this runs while `label_`
// still exists.
KeyCap::~KeyCap() { unparentChildren(*this); }

void KeyCap::follow(kit::Shape shape) {
  // The shape changes the corner radius but not the size, so a redraw is enough.
  shape_ = shape;
  queue_draw();
}

Gtk::SizeRequestMode KeyCap::get_request_mode_vfunc() const { return Gtk::SizeRequestMode::CONSTANT_SIZE; }

void KeyCap::measure_vfunc(Gtk::Orientation orientation, int, int& minimum, int& natural, int& minimumBaseline,
                           int& naturalBaseline) const {
  // -1 tells GTK that the cap has no baseline.
  minimumBaseline = naturalBaseline = -1;
  if (orientation == Gtk::Orientation::VERTICAL) {
    minimum = natural = static_cast<int>(kHeight);
    return;
  }
  // Rounded up so that a fractional width does not cut the text: 40.3 gives 54.3, then 55.
  minimum = natural = static_cast<int>(std::ceil(widthFor(naturalSize(label_).width)));
}

void KeyCap::size_allocate_vfunc(int width, int height, int) {
  const auto text = naturalSize(label_);
  // A cap narrower than 14 gives the label width 0, not a negative one.
  const double labelWidth = std::min(text.width, std::max(0.0, width - 2 * kKeyCapInset));
  place(label_, {(width - labelWidth) / 2, (height - text.height) / 2, labelWidth, text.height});
}

void KeyCap::snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) {
  const auto appearance = kit::appearanceOf(*this);
  const kit::Rect bounds{0, 0, double(get_width()), double(get_height())};
  kit::painting::fill(snapshot->gobj(), bounds, cornerRadius(),
                      kit::Tokens::resolve(kit::ColorToken::ground, appearance));
  kit::painting::stroke(snapshot->gobj(), bounds, cornerRadius(), 1,
                        kit::Tokens::resolve(kit::ColorToken::line, appearance));
  snapshot_child(label_, snapshot);
}

}  // namespace velmora::window
