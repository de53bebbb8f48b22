/*
 * Stacks and places the bar's surfaces and controls by hand instead of using a layout manager. The
 * constructor parents the children in drawing order, measuring reports a fixed height, and
 * allocation centres both controls on one shared middle line.
 */
#include "shell/window/TopBarView.hpp"

#include "shell/kit/QuietParts.hpp"
#include "shell/window/BarLayout.hpp"
#include "shell/window/Placement.hpp"
#include "shell/window/WindowGeometry.hpp"

namespace velmora::window {

TopBarView::TopBarView(Gtk::Widget& buttons, Gtk::Widget& addressField)
    : Glib::ObjectBase("VelmoraTopBarView"),
      background_(kit::ColorToken::sidebar),
      bottomLine_(kit::ColorToken::line),
      buttons_(buttons),
      addressField_(addressField) {
  kit::quietContainer(*this);
  // Later children lie above earlier ones: the controls take clicks before the drag surface.
  background_.set_parent(*this);
  dragArea_.set_parent(*this);
  bottomLine_.set_parent(*this);
  buttons_.set_parent(*this);
  addressField_.set_parent(*this);
  set_name("topbar");
}

// GTK expects children attached with set_parent to be unparented before their parent is finalized.
TopBarView::~TopBarView() { unparentChildren(*this); }

Gtk::SizeRequestMode TopBarView::get_request_mode_vfunc() const { return Gtk::SizeRequestMode::CONSTANT_SIZE; }

void TopBarView::measure_vfunc(Gtk::Orientation orientation, int, int& minimum, int& natural, int& minimumBaseline,
                               int& naturalBaseline) const {
  // -1 tells GTK that the bar has no baseline.
  minimumBaseline = naturalBaseline = -1;
  if (orientation == Gtk::Orientation::VERTICAL) {
    minimum = natural = static_cast<int>(kTopBarHeight);
    return;
  }
  // A minimum of 0 lets the window get narrower than the controls' natural widths. With a lead of
  // 78, buttons 100 wide, two gaps of 12 and an address of 480, the natural width is 682.
  minimum = 0;
  natural =
      static_cast<int>(kTopBarButtonsLeading + naturalSize(buttons_).width + 2 * kAddressGap + kAddressPreferredWidth);
}

void TopBarView::size_allocate_vfunc(int width, int height, int) {
  const double w = width;
  const double h = height;
  place(background_, {0, 0, w, h});
  place(dragArea_, {0, 0, w, h});
  place(bottomLine_, {0, h - 1, w, 1});
  const auto buttons = naturalSize(buttons_);
  place(buttons_, {kTopBarButtonsLeading, kControlsMiddle - buttons.height / 2, buttons.width, buttons.height});
  // The buttons are measured first because the address has to stay clear of their right edge.
  const auto address = topBarAddress(w, kTopBarButtonsLeading + buttons.width);
  const double addressHeight = naturalSize(addressField_).height;
  place(addressField_, {address.x, kControlsMiddle - addressHeight / 2, address.width, addressHeight});
}

}  // namespace velmora::window
