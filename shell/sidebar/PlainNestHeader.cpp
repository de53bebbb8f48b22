#include "shell/sidebar/PlainNestHeader.hpp"

#include <gtkmm/snapshot.h>

#include "shell/kit/LabelStyle.hpp"
#include "shell/sidebar/ChildPlacement.hpp"

namespace velmora::sidebar {
namespace {

const kit::KitClassInit::Data headerClass{GTK_ACCESSIBLE_ROLE_BUTTON, "velmora-nest-header"};
const kit::TypeStyle nameStyle{kit::TypeStyle::Family::system, 13, 18, 600, 0};

}  // namespace

PlainNestHeader::PlainNestHeader(kit::Shape shape)
    : Glib::ObjectBase("VelmoraPlainNestHeader"), kit::KitClassInit(headerClass), kit::KitControl(shape) {
  kit::styleLabel(label_, nameStyle, 600, kit::ColorToken::ink);
  label_.set_ellipsize(Pango::EllipsizeMode::END);
  label_.set_xalign(0);
  label_.set_parent(*this);
  set_name("sidebar.nestHeader");
  pressOnRelease([this] { onPress(false); });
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

void PlainNestHeader::measure_vfunc(Gtk::Orientation orientation, int, int& minimum, int& natural, int& minimumBaseline,
                                    int& naturalBaseline) const {
  minimum = 0;
  natural = orientation == Gtk::Orientation::VERTICAL ? 26 : 0;
  if (orientation == Gtk::Orientation::VERTICAL) minimum = natural;
  minimumBaseline = naturalBaseline = -1;
}

void PlainNestHeader::size_allocate_vfunc(int width, int height, int baseline) {
  KitControl::size_allocate_vfunc(width, height, baseline);
  const double labelHeight = naturalSize(label_).height;
  place(label_, {0, (height - labelHeight) / 2, static_cast<double>(width), labelHeight});
}

void PlainNestHeader::snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) {
  Gtk::Widget::snapshot_vfunc(snapshot);
  snapshotRing(snapshot);
}

}  // namespace velmora::sidebar
