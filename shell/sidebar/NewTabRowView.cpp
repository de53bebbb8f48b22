/*
 * Builds the row from three child widgets and places them by hand. The constructor styles and
 * parents them, `layoutChildren` measures and places them on each layout, and the destructor
 * detaches them.
 */
#include "shell/sidebar/NewTabRowView.hpp"

#include "shell/kit/ChildPlacement.hpp"
#include "shell/kit/IconButton.hpp"
#include "shell/kit/LabelStyle.hpp"

namespace velmora::sidebar {
namespace {

const kit::KitClassInit::Data newTabRowClass{GTK_ACCESSIBLE_ROLE_BUTTON, "velmora-new-tab-row"};
const kit::TypeStyle textStyle{kit::TypeStyle::Family::system, 13, 18, 400, 0};

}  // namespace

NewTabRowView::NewTabRowView(kit::Shape shape, const std::string& keys)
    : Glib::ObjectBase("VelmoraNewTabRowView"), SidebarRowView("VelmoraNewTabRowView", newTabRowClass, shape) {
  plus_.set_from_icon_name(kit::symbolIconName("plus"));
  plus_.set_pixel_size(16);
  plus_.add_css_class(kit::tokenClass(kit::ColorToken::inkMuted));
  title_.set_text("New tab");
  keys_.set_text(keys);
  for (Gtk::Label* label : {&title_, &keys_}) kit::styleLabel(*label, textStyle, 400, kit::ColorToken::inkMuted);
  plus_.set_parent(*this);
  // The plus sign only decorates the row's words.
  g_object_set(plus_.gobj(), "accessible-role", GTK_ACCESSIBLE_ROLE_PRESENTATION, nullptr);
  title_.set_parent(*this);
  keys_.set_parent(*this);
  setAccessibleLabel("New tab");
  set_name("sidebar.newTab");
}

// GTK expects a widget's children to be unparented before it is finalized, and these are members
// parented by hand.
NewTabRowView::~NewTabRowView() {
  plus_.unparent();
  title_.unparent();
  keys_.unparent();
}

void NewTabRowView::layoutChildren(double width, double height) {
  const kit::Size plus = kit::naturalSize(plus_);
  kit::place(plus_, {18 - plus.width / 2, (height - plus.height) / 2, plus.width, plus.height});
  // The keys are measured before the title because they keep their natural width and the title
  // gives way: at width 240 with keys 40 wide, the title gets at most 240 - 8 - 40 - 36 - 4 = 152.
  const kit::Size keys = kit::naturalSize(keys_);
  kit::place(keys_, {width - 8 - keys.width, (height - keys.height) / 2, keys.width, keys.height});
  const kit::Size title = kit::naturalSize(title_);
  kit::place(title_, {36, (height - title.height) / 2,
                      std::min(title.width, std::max(0.0, width - 8 - keys.width - 36 - 4)), title.height});
}

}  // namespace velmora::sidebar
