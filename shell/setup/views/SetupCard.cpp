/*
 * Draws an outline around a vertical box of rows and keeps that box 1 point inside it. Measuring,
 * allocating and drawing share this inset, so a change to one needs the same change in the others.
 */
#include "shell/setup/views/SetupCard.hpp"

#include <gtkmm/snapshot.h>

#include "shell/kit/FillView.hpp"
#include "shell/kit/Painting.hpp"
#include "shell/kit/QuietParts.hpp"
#include "shell/kit/Tokens.hpp"
#include "shell/kit/WidgetAppearance.hpp"

namespace velmora::setup {

SetupCard::SetupCard(kit::Shape shape) : Glib::ObjectBase("VelmoraSetupCard"), shape_(shape) {
  kit::quietContainer(*this);
  set_name("setup.card");
  stack_.set_parent(*this);
  // The line colour is looked up while drawing, so a change of appearance needs just a redraw.
  kit::watchAppearance(*this, [this] { queue_draw(); });
}

SetupCard::~SetupCard() = default;

void SetupCard::add(Gtk::Widget& row) {
  // An empty stack means this is the first row; three rows thus get two separators.
  if (stack_.get_first_child() != nullptr) {
    auto* separator = Gtk::make_managed<kit::FillView>(kit::ColorToken::line);
    separator->set_name("setup.separator");
    separator->set_size_request(-1, 1);
    separator->set_hexpand(true);
    stack_.append(*separator);
  }
  row.set_hexpand(true);
  stack_.append(row);
}

void SetupCard::follow(kit::Shape shape) {
  shape_ = shape;
  queue_draw();
}

// Asked for the height at width 398, the card measures its rows at 396 and adds 2 to the result. A
// negative size means no constraint and is passed on unchanged.
void SetupCard::measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural,
                              int& minimumBaseline, int& naturalBaseline) const {
  // The rows sit 1 point inside the outline.
  stack_.measure(orientation, forSize < 0 ? forSize : std::max(0, forSize - 2), minimum, natural, minimumBaseline,
                 naturalBaseline);
  minimum += 2;
  natural += 2;
  minimumBaseline = naturalBaseline = -1;
}

void SetupCard::size_allocate_vfunc(int width, int height, int) {
  stack_.size_allocate(Gtk::Allocation(1, 1, std::max(0, width - 2), std::max(0, height - 2)), -1);
}

void SetupCard::snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) {
  const kit::Rect bounds{0, 0, static_cast<double>(get_width()), static_cast<double>(get_height())};
  kit::painting::stroke(snapshot->gobj(), bounds, cornerRadius(), 1,
                        kit::Tokens::resolve(kit::ColorToken::line, kit::appearanceOf(*this)));
  snapshot_child(stack_, snapshot);
}

}  // namespace velmora::setup
