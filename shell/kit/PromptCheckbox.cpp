/*
 * Draws and runs a check box or a radio button, chosen once at construction. Pointer release,
 * plain Space and accessible activation all meet in performClick(), which changes the state and
 * then tells the owner. Both that path and code that sets the state go through setOn(), which
 * keeps the flag, the accessible state and the drawing together.
 */
#include "shell/kit/PromptCheckbox.hpp"

#include <gtkmm/snapshot.h>

#include "shell/kit/ControlGeometry.hpp"
#include "shell/kit/Painting.hpp"
#include "shell/kit/Tokens.hpp"

namespace velmora::kit {
namespace {

// Each kind is a type of its own, so that each carries its own accessible role.
const KitClassInit::Data checkBoxClass{GTK_ACCESSIBLE_ROLE_CHECKBOX, "velmora-prompt-checkbox"};
const KitClassInit::Data radioClass{GTK_ACCESSIBLE_ROLE_RADIO, "velmora-prompt-radio"};

}  // namespace

PromptCheckbox::PromptCheckbox(Shape shape, std::string_view identifier, Kind kind)
    : Glib::ObjectBase(kind == Kind::radio ? "VelmoraPromptRadio" : "VelmoraPromptCheckbox"),
      KitClassInit(kind == Kind::radio ? radioClass : checkBoxClass),
      KitControl(shape),
      kind_(kind) {
  set_name(std::string(identifier));
  // Sets the first accessible state directly, since setOn(false) would return early on a new box.
  setAccessibleChecked(false);
  dimWhenDisabled();
  pressOnRelease([this] { performClick(); });
  handleKeys([this](guint keyval, GdkModifierType state) {
    // Without an onTab handler the key is left unhandled, and GTK moves the focus as usual.
    if (onTab && isTabKey(keyval, state)) {
      onTab((state & GDK_SHIFT_MASK) != 0);
      return true;
    }
    if (!isPlainSpace(keyval, state)) return false;
    performClick();
    return true;
  });
}

void PromptCheckbox::setOn(bool on) {
  // An unchanged state costs no redraw and no accessible update.
  if (on == isOn_) return;
  isOn_ = on;
  setAccessibleChecked(isOn_);
  queue_draw();
}

void PromptCheckbox::performClick() {
  // Guards the calls that don't come from the pointer too, such as activation or a call from code.
  if (!is_sensitive()) return;
  // Pressing a radio button that is already on leaves it on, and onPress still runs. The state
  // changes first, so the handler reads the new value from isOn().
  setOn(kind_ == Kind::radio ? true : !isOn_);
  onPress();
}

double PromptCheckbox::cornerRadius() const {
  // Half of the 16-point side, 8, turns the square into a circle.
  if (kind_ == Kind::radio) return kSide / 2;
  return shape_ == Shape::flat ? 0 : 4;
}

void PromptCheckbox::measure_vfunc(Gtk::Orientation, int, int& minimum, int& natural, int& minimumBaseline,
                                   int& naturalBaseline) const {
  // The size is the same in both directions and ignores the space offered; -1 reports that there
  // is no baseline.
  minimum = natural = static_cast<int>(kSide);
  minimumBaseline = naturalBaseline = -1;
}

void PromptCheckbox::snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) {
  const Appearance look = appearance();
  auto* s = snapshot->gobj();
  const Rect box{0, 0, kSide, kSide};
  const double radius = cornerRadius();
  if (isOn_) {
    painting::fill(s, box, radius, Tokens::resolve(ColorToken::ink, look));
    const Gdk::RGBA mark = Tokens::resolve(ColorToken::onInk, look);
    if (kind_ == Kind::radio) {
      // A dot 6 wide with radius 3 is a circle, and 5 + 6 + 5 = 16 centers it in the box.
      painting::fill(s, Rect{5, 5, 6, 6}, 3, mark);
    } else {
      // A tick of two strokes, drawn with Cairo inside the box.
      const graphene_rect_t area = GRAPHENE_RECT_INIT(0, 0, static_cast<float>(kSide), static_cast<float>(kSide));
      auto* cairo = gtk_snapshot_append_cairo(s, &area);
      cairo_set_source_rgba(cairo, mark.get_red(), mark.get_green(), mark.get_blue(), mark.get_alpha());
      cairo_set_line_width(cairo, 2);
      cairo_set_line_cap(cairo, CAIRO_LINE_CAP_ROUND);
      cairo_set_line_join(cairo, CAIRO_LINE_JOIN_ROUND);
      cairo_move_to(cairo, 4, 8.5);
      cairo_line_to(cairo, 7, 11.5);
      cairo_line_to(cairo, 12, 5);
      cairo_stroke(cairo);
      // Releases the context that the snapshot handed over, which completes the tick's node.
      cairo_destroy(cairo);
    }
  } else {
    painting::fill(s, box, radius, Tokens::resolve(ColorToken::raised, look));
    // Drawn after the fill, because the border lies inside the same outline and would be covered
    // otherwise.
    painting::stroke(s, box, radius, 1, Tokens::resolve(ColorToken::border, look));
  }
  // The ring is placed before it is drawn, and drawn last so that it lies above the box.
  placeRing();
  snapshotRing(snapshot);
}

}  // namespace velmora::kit
