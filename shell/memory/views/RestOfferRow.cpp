/*
 * Shows an offer as a button and a text of what it frees, and reports presses through onRest.
 * Button focus, pointer hover and the row being hidden all feed one OfferHold, whose changes go
 * out through onHold. Both children are parented by hand, so the row measures, places and
 * unparents them itself.
 */
#include "shell/memory/views/RestOfferRow.hpp"

#include <cmath>

#include "shell/kit/AccessibleHiding.hpp"
#include "shell/kit/ChildPlacement.hpp"
#include "shell/kit/LabelStyle.hpp"
#include "shell/kit/QuietParts.hpp"
#include "shell/kit/WidgetAppearance.hpp"
#include "shell/memory/views/MemoryLayout.hpp"
#include "shell/memory/views/OfferHoldPointer.hpp"

namespace velmora::memory {

namespace {

kit::TextButton::Options options(kit::Shape shape, RestOfferRow::Place place) {
  kit::TextButton::Options made;
  made.style = place == RestOfferRow::Place::panel ? kit::TextButton::Style::primary : kit::TextButton::Style::outlined;
  made.shape = shape;
  made.identifier = place == RestOfferRow::Place::panel ? "memoryPanel.restOffer" : "sidebar.restOffer";
  return made;
}

}  // namespace

RestOfferRow::RestOfferRow(kit::Shape shape, Place place)
    : Glib::ObjectBase("VelmoraRestOfferRow"), place_(place), button_("", options(shape, place)) {
  kit::quietContainer(*this);
  kit::styleLabel(frees_, {kit::TypeStyle::Family::plexMono, 12, 16}, 500, kit::ColorToken::inkMuted);
  frees_.set_single_line_mode(true);
  frees_.set_xalign(1);
  // Cutting from the start keeps the amount, which ends the text, in sight when room is short.
  frees_.set_ellipsize(Pango::EllipsizeMode::START);
  kit::hideFromAccessibility(frees_);
  button_.set_parent(*this);
  frees_.set_parent(*this);
  button_.onPress = [this] { onRest(); };
  button_.onFocusChange = [this](bool focused) { hold_.setFocused(focused); };
  hold_.onHold = [this](bool holding) { onHold(holding); };
  followPointer(*this, hold_);
}

// Hand-parented children must be detached before their parent is finalized; this body runs before
// the button and label members are destroyed.
RestOfferRow::~RestOfferRow() {
  while (Gtk::Widget* child = get_first_child()) child->unparent();
}

void RestOfferRow::update(const std::optional<RestOfferFigures>& offer) {
  if (!offer) {
    if (get_visible()) {
      set_visible(false);
      // Hiding a mapped row already resets the hold through followPointer, but an unmapped row
      // emits no unmap, so hover is dropped here too.
      hold_.setHovered(false);
      hold_.setAway(true);
    }
    return;
  }
  // A new title or text measures itself again; an unchanged offer lays nothing out.
  button_.setTitle(offer->restTitle(), offer->restTitle() + ", frees about " + offer->frees);
  const std::string frees = "frees ≈ " + offer->frees;
  if (frees_.get_text().raw() != frees) frees_.set_text(frees);
  set_visible(true);
  hold_.setAway(false);
}

// Unlike the other overload, this leaves visibility and the hold alone. Without a spoken text the
// title stands in; without a frees text the label is emptied.
void RestOfferRow::update(const std::optional<RestOfferFigures>& offer, const std::optional<std::string>& frees,
                          const std::optional<std::string>& spoken) {
  if (!offer) return;
  button_.setTitle(offer->restTitle(), spoken.value_or(offer->restTitle()));
  const std::string text = frees.value_or("");
  if (frees_.get_text().raw() != text) frees_.set_text(text);
}

void RestOfferRow::release() { hold_.leave(); }

Gtk::SizeRequestMode RestOfferRow::get_request_mode_vfunc() const { return Gtk::SizeRequestMode::CONSTANT_SIZE; }

void RestOfferRow::measure_vfunc(Gtk::Orientation orientation, int, int& minimum, int& natural, int& minimumBaseline,
                                 int& naturalBaseline) const {
  // A width of 0 leaves the width to the parent, so a long title can't force it wider.
  minimum = natural = orientation == Gtk::Orientation::VERTICAL ? 28 : 0;
  minimumBaseline = naturalBaseline = -1;
}

void RestOfferRow::size_allocate_vfunc(int width, int height, int) {
  // The button keeps its natural width and the text gets what is left: in a 224 wide sidebar at
  // scale 2, a 90 wide button spans 8 to 98 and the text 104 to 218.
  const double buttonWidth = kit::naturalSize(button_).width;
  const double freesHeight = std::ceil(kit::naturalSize(frees_).height);
  const double scale = kit::deviceScaleOf(*this);
  const auto frames = place_ == Place::sidebar
                          ? layout::sidebarOfferRow(width, buttonWidth, freesHeight, scale)
                          : layout::panelOfferRow({static_cast<double>(width), static_cast<double>(height)},
                                                  buttonWidth, freesHeight, scale);
  kit::place(button_, frames.button);
  kit::place(frees_, frames.frees);
}

}  // namespace velmora::memory
