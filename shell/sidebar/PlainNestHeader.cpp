/*
 * Draws a pressable name with a chevron behind it and reports presses through `onPress`. Pointer
 * and keyboard arrive by separate handlers set up in the constructor. Layout and painting both
 * derive from the label's natural width, so the hover ground and the chevron follow the name
 * instead of filling the row.
 */
#include "shell/sidebar/PlainNestHeader.hpp"

#include <gtkmm/snapshot.h>

#include <algorithm>

#include "shell/kit/ChildPlacement.hpp"
#include "shell/kit/LabelStyle.hpp"
#include "shell/kit/Painting.hpp"

namespace velmora::sidebar {
namespace {

const kit::KitClassInit::Data headerClass{GTK_ACCESSIBLE_ROLE_BUTTON, "velmora-nest-header"};
const kit::TypeStyle nestNameStyle{kit::TypeStyle::Family::system, 13, 18, 600, 0};

}  // namespace

PlainNestHeader::PlainNestHeader(kit::Shape shape)
    : Glib::ObjectBase("VelmoraPlainNestHeader"), kit::KitClassInit(headerClass), kit::KitControl(shape) {
  kit::styleLabel(label_, nestNameStyle, 600, kit::ColorToken::ink);
  label_.set_ellipsize(Pango::EllipsizeMode::END);
  label_.set_xalign(0);
  label_.set_parent(*this);
  set_name("sidebar.nestHeader");
  trackHover();
  pressOnRelease([this] { onPress(false); });
  // The argument to `onPress` tells a key press (true) from a pointer press (false). Returning
  // false leaves other keys unhandled.
  handleKeys([this](guint keyval, GdkModifierType state) {
    if (!isButtonPressKey(keyval, state)) return false;
    onPress(true);
    return true;
  });
}

PlainNestHeader::~PlainNestHeader() { label_.unparent(); }

void PlainNestHeader::setName(const std::string& name) {
  if (label_.get_text().raw() == name) return;
  label_.set_text(name);
  setAccessibleLabel(name);
}

void PlainNestHeader::setOpen(bool open) {
  if (isOpen_ == open) return;
  isOpen_ = open;
  // Only the ground behind the name depends on this, so a redraw is enough and no layout is
  // needed.
  queue_draw();
}

// The name 2 points in, then the 16-point chevron 2 points after it and 4 before the end.
double PlainNestHeader::contentWidth() const {
  // The 24 is everything but the name: 2 + 2 + 16 + 4. In a width of 200, a name of 80 gives 104,
  // and one of 300 is cut to 176 and gives 200.
  const double available = std::max(0.0, static_cast<double>(get_width()) - 24);
  return 2 + std::min(kit::naturalSize(label_).width, available) + 2 + 16 + 4;
}

void PlainNestHeader::measure_vfunc(Gtk::Orientation orientation, int, int& minimum, int& natural, int& minimumBaseline,
                                    int& naturalBaseline) const {
  // Across, the header asks for nothing and takes what its parent gives; its height is fixed at
  // 26. A baseline of -1 tells GTK there is none.
  minimum = 0;
  natural = orientation == Gtk::Orientation::VERTICAL ? 26 : 0;
  if (orientation == Gtk::Orientation::VERTICAL) minimum = natural;
  minimumBaseline = naturalBaseline = -1;
}

void PlainNestHeader::size_allocate_vfunc(int width, int height, int baseline) {
  KitControl::size_allocate_vfunc(width, height, baseline);
  const double labelHeight = kit::naturalSize(label_).height;
  // This limit must match the one in `contentWidth`, or the chevron would no longer follow the
  // name.
  const double labelWidth = std::min(kit::naturalSize(label_).width, std::max(0.0, static_cast<double>(width) - 24));
  kit::place(label_, {2, (height - labelHeight) / 2, labelWidth, labelHeight});
}

void PlainNestHeader::snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) {
  const kit::Appearance look = appearance();
  // Below a width of 24 the fixed parts alone are wider than the header, hence the second limit.
  const double width = std::min(contentWidth(), static_cast<double>(get_width()));
  const double height = get_height();
  if (isHovered_ || isOpen_)
    kit::painting::fill(snapshot->gobj(), {0, 0, width, height}, cornerRadius(),
                        kit::Tokens::resolve(kit::ColorToken::ground, look));
  // Draws the label, so it has to come after the ground, which would otherwise cover the name.
  Gtk::Widget::snapshot_vfunc(snapshot);
  kit::painting::upDownChevron(snapshot->gobj(), {width - 4 - 16, (height - 16) / 2, 16, 16},
                               kit::Tokens::resolve(kit::ColorToken::inkMuted, look));
  snapshotRing(snapshot);
}

}  // namespace velmora::sidebar
