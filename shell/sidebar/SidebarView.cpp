/*
 * Lays out the sidebar from three children of its own and the widgets plugged into its slots. The
 * setters go through `setSlot`, which swaps the child and asks for a new allocation; the
 * allocation collects the parts' sizes in `framesFor` and places each part where `sidebarFrames`
 * says. Slots hold plain pointers and own nothing, so a widget must be taken out of its slot
 * before it is destroyed.
 */
#include "shell/sidebar/SidebarView.hpp"

#include "shell/kit/ChildPlacement.hpp"
#include "shell/kit/QuietParts.hpp"

namespace velmora::sidebar {

SidebarView::SidebarView() : Glib::ObjectBase("VelmoraSidebarView") {
  kit::quietContainer(*this);
  background_.set_parent(*this);
  dragArea_.set_parent(*this);
  divider_.set_parent(*this);
  set_name("sidebar");
}

SidebarView::~SidebarView() {
  for (Gtk::Widget* child = get_first_child(); child != nullptr;) {
    // Read before `unparent`, which takes the child out of the sibling chain.
    Gtk::Widget* next = child->get_next_sibling();
    child->unparent();
    child = next;
  }
}

void SidebarView::setSlot(Gtk::Widget*& slot, Gtk::Widget* widget) {
  if (slot == widget) return;
  // The old widget may have been given another parent meanwhile; it is then left where it is.
  if (slot != nullptr && slot->get_parent() == this) slot->unparent();
  slot = widget;
  // Children stay in reading order: buttons, address field, list, then the rows below it.
  if (widget != nullptr) {
    if (widget->get_parent() != nullptr) widget->unparent();
    // Going in before the divider puts slot widgets after the background and the drag area, so
    // they are drawn over those two and under the divider.
    widget->insert_before(*this, divider_);
  }
  // The view measures 0 by 0 whatever its slots hold, so a new allocation is enough and no new
  // measuring is needed.
  queue_allocate();
}

void SidebarView::setButtons(Gtk::Widget* buttons) { setSlot(buttons_, buttons); }
void SidebarView::setAddressField(Gtk::Widget* field) { setSlot(addressField_, field); }
void SidebarView::setList(Gtk::Widget& list) { setSlot(list_, &list); }
void SidebarView::setDownloadsRow(Gtk::Widget* row) { setSlot(downloadsRow_, row); }
void SidebarView::setMeter(Gtk::Widget* meter) { setSlot(meter_, meter); }

void SidebarView::setOfferRow(Gtk::Widget* row, bool shows) {
  setSlot(offerRow_, row);
  if (offerRow_ != nullptr) offerRow_->set_visible(shows);
  if (shows != showsOffer_) {
    showsOffer_ = shows;
    queue_allocate();
  }
}

SidebarFrames SidebarView::framesFor(double width, double height) const {
  SidebarParts parts;
  parts.width = width;
  parts.height = height;
  if (buttons_ != nullptr) parts.buttons = kit::naturalSize(*buttons_);
  if (addressField_ != nullptr) parts.addressFieldHeight = 32;
  // At least 1, so that a row that is set but measures 0 still differs from no row at all.
  if (downloadsRow_ != nullptr) parts.downloadsRowHeight = std::max(1.0, kit::naturalSize(*downloadsRow_).height);
  parts.meterHeight = meter_ != nullptr ? 100 : 0;
  parts.showsOffer = offerRow_ != nullptr && showsOffer_;
  return sidebarFrames(parts);
}

SidebarFrames SidebarView::frames() const { return framesFor(get_width(), get_height()); }

void SidebarView::measure_vfunc(Gtk::Orientation, int, int& minimum, int& natural, int& minimumBaseline,
                                int& naturalBaseline) const {
  minimum = natural = 0;
  minimumBaseline = naturalBaseline = -1;
}

void SidebarView::size_allocate_vfunc(int width, int height, int) {
  const SidebarFrames f = framesFor(width, height);
  kit::place(background_, {0, 0, static_cast<double>(width), static_cast<double>(height)});
  kit::place(divider_, f.divider);
  kit::place(dragArea_, f.dragArea);
  if (buttons_ != nullptr) kit::place(*buttons_, f.buttons);
  if (addressField_ != nullptr) kit::place(*addressField_, f.addressField);
  if (list_ != nullptr) kit::place(*list_, f.list);
  if (downloadsRow_ != nullptr) kit::place(*downloadsRow_, f.downloadsRow);
  // Parts given no height, or hidden, are skipped here and keep their previous allocation.
  if (meter_ != nullptr && f.meter.height > 0) kit::place(*meter_, f.meter);
  if (offerRow_ != nullptr && offerRow_->get_visible()) kit::place(*offerRow_, f.offerRow);
}

}  // namespace velmora::sidebar
