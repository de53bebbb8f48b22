/*
 * Shows over the page area how many pop-ups the active tab has had blocked. The tracker runs
 * refresh() again when the model values it read change, and a dismissal goes to the model instead
 * of hiding the view here. The overlay asks place() where the notice goes.
 */
#include "shell/window/PopupNotice.hpp"

#include <cmath>

namespace velmora::window {

namespace {
// From the page area's top and right edges.
constexpr int kNoticeInset = 12;
}  // namespace

PopupNotice::PopupNotice(browser::BrowserModel& model, Gtk::Overlay& overlay, Gtk::Widget& pageArea)
    : model_(model), overlay_(overlay), pageArea_(pageArea) {
  view_.set_visible(false);
  overlay_.add_overlay(view_);
  // Just above the window's own views: the floating panels stay above the notice.
  if (Gtk::Widget* main = overlay_.get_child()) view_.insert_after(overlay_, *main);
  // Runs ahead of the overlay's own placement, which applies when place() returns false.
  placing_ = overlay_.signal_get_child_position().connect(sigc::mem_fun(*this, &PopupNotice::place), false);
  view_.onDismiss = [this] {
    if (auto tab = model_.activeTab()) model_.requests().dismissPopupNotice(tab->id);
  };
  tracker_ = std::make_unique<base::Tracker>([this] { refresh(); });
}

PopupNotice::~PopupNotice() {
  // The tracker goes first so that no refresh reaches a view being taken down; view_ is a member
  // and must leave the overlay before it is destroyed.
  tracker_.reset();
  placing_.disconnect();
  overlay_.remove_overlay(view_);
}

void PopupNotice::refresh() {
  const auto tab = model_.activeTab();
  const int blocked = tab ? tab->blockedPopups.get() : 0;
  if (blocked > 0) view_.showCount(blocked);
  view_.set_visible(blocked > 0);
}

bool PopupNotice::place(Gtk::Widget* child, Gdk::Rectangle& allocation) {
  if (child != &view_) return false;
  graphene_rect_t area;
  if (!gtk_widget_compute_bounds(pageArea_.gobj(), GTK_WIDGET(overlay_.gobj()), &area)) return false;
  int minimum = 0, width = 0, height = 0, minBase = 0, natBase = 0;
  view_.measure(Gtk::Orientation::HORIZONTAL, -1, minimum, width, minBase, natBase);
  view_.measure(Gtk::Orientation::VERTICAL, width, minimum, height, minBase, natBase);
  // Keeps the inset on both sides: in an area 300 wide, a natural width of 320 becomes 276. Below
  // 24 the width is 0, not negative.
  width = std::min(width, std::max(0, static_cast<int>(area.size.width) - 2 * kNoticeInset));
  const int right = static_cast<int>(std::lround(area.origin.x + area.size.width));
  allocation = Gdk::Rectangle(right - kNoticeInset - width, static_cast<int>(std::lround(area.origin.y)) + kNoticeInset,
                              width, height);
  return true;
}

}  // namespace velmora::window
