/*
 * Presents an address as a pressable control whose text cannot be edited in place. show() reduces
 * its input to one Shown value, and only a changed value goes on to draw(), which rebuilds the
 * label's text and colours and picks a marker. setMarker() stores that marker and asks for a new
 * allocation, where size_allocate_vfunc() reads it to decide where the label starts. Pointer and
 * keyboard presses both end in onPress().
 */
#include "shell/window/AddressFieldView.hpp"

#include <gtkmm/snapshot.h>
#include <pangomm/attrlist.h>

#include "shell/kit/IconButton.hpp"
#include "shell/kit/LabelStyle.hpp"
#include "shell/kit/QuietParts.hpp"
#include "shell/kit/TextLine.hpp"
#include "shell/kit/WidgetAppearance.hpp"
#include "shell/window/Placement.hpp"

namespace velmora::window {
namespace {

constexpr kit::KitClassInit::Data addressFieldClass{GTK_ACCESSIBLE_ROLE_BUTTON, "velmora-address-field"};

// The key hint as GTK writes accelerators ("Ctrl+L").
std::string editAddressHint() {
  // GTK hands over a newly allocated string, so it is copied before g_free, which also accepts
  // null.
  char* label = gtk_accelerator_get_label(GDK_KEY_l, GDK_CONTROL_MASK);
  std::string text = label != nullptr ? label : "Ctrl+L";
  g_free(label);
  return text;
}

// A foreground colour over a byte range of the label's text.
void colour(Pango::AttrList& attributes, const Gdk::RGBA& rgba, unsigned start, unsigned end) {
  auto attribute = Pango::Attribute::create_attr_foreground(static_cast<guint16>(rgba.get_red_u()),
                                                            static_cast<guint16>(rgba.get_green_u()),
                                                            static_cast<guint16>(rgba.get_blue_u()));
  // Pango counts these indexes in bytes and leaves the end out, so std::string::size() fits
  // directly: "bücher.de" has 9 characters but ends at 10.
  attribute.set_start_index(start);
  attribute.set_end_index(end);
  attributes.insert(attribute);
}

}  // namespace

AddressFieldView::AddressFieldView(kit::Shape shape, std::string identifier, double height)
    : Glib::ObjectBase("VelmoraAddressFieldView"),
      kit::KitClassInit(addressFieldClass),
      kit::KitControl(shape),
      height_(height),
      box_(kit::ColorToken::raised),
      markerLabel_("Not secure"),
      hint_(editAddressHint()) {
  set_name(identifier);
  box_.outline = kit::ColorToken::border;
  box_.cornerRadius = cornerRadius();
  label_.set_single_line_mode(true);
  label_.set_ellipsize(Pango::EllipsizeMode::END);
  label_.set_xalign(0);
  kit::styleLabel(markerLabel_, kit::kBodyStyle, 500, kit::ColorToken::warn);
  kit::styleLabel(hint_, kit::kBodyStyle, 400, kit::ColorToken::inkMuted);
  markerIcon_.set_pixel_size(12);
  // The field speaks for itself; the marker's picture adds nothing to the words beside it.
  kit::quietName(markerIcon_);
  // Parent order is paint order, because snapshot_vfunc walks the children from first to last:
  // box_ has to come first or it would cover the others. Parts that cannot be targeted leave
  // pointer events to the field itself.
  for (Gtk::Widget* part : std::initializer_list<Gtk::Widget*>{&box_, &markerIcon_, &markerLabel_, &label_, &hint_}) {
    part->set_parent(*this);
    part->set_can_target(false);
  }
  setAccessibleLabel("Address");
  pressOnRelease([this] { onPress(); });
  handleKeys([this](guint keyval, GdkModifierType state) {
    // Keypad Enter is accepted on top of the keys isButtonPressKey knows; other keys return false
    // and do not press.
    if (!isButtonPressKey(keyval, state) && keyval != GDK_KEY_KP_Enter) return false;
    onPress();
    return true;
  });
  // shown_ is still empty here, so the field starts with the placeholder and the search marker.
  draw();
}

// The parts are members attached with set_parent, so they must be detached before their own
// destructors run.
AddressFieldView::~AddressFieldView() { unparentChildren(*this); }

double AddressFieldView::cornerRadius() const { return shape() == kit::Shape::flat ? 0 : 6; }

void AddressFieldView::follow(kit::Shape shape) {
  // The base goes first because cornerRadius() depends on the current shape.
  KitControl::follow(shape);
  box_.cornerRadius = cornerRadius();
  box_.queue_draw();
}

void AddressFieldView::show(const std::string& text, const std::optional<browser::AddressDisplay>& display) {
  // Compared apart from shown_, since the full text can change while the display stays equal;
  // assistive technology still gets the new value. The -1 ends the property list.
  if (text != text_) {
    text_ = text;
    gtk_accessible_update_property(GTK_ACCESSIBLE(gobj()), GTK_ACCESSIBLE_PROPERTY_VALUE_TEXT, text_.c_str(), -1);
  }
  Shown next;
  // A display wins over the text, even an empty one; without a display, empty text means the
  // placeholder.
  if (display) {
    next.kind = Shown::Kind::display;
    next.display = *display;
  } else if (text.empty()) {
    next.kind = Shown::Kind::placeholder;
  } else {
    next.kind = Shown::Kind::text;
    next.text = text;
  }
  if (shown_ && *shown_ == next) return;
  shown_ = std::move(next);
  draw();
}

// The label's attributes hold resolved colours, not tokens, so a new appearance needs them
// rebuilt.
void AddressFieldView::onAppearanceChanged() {
  KitControl::onAppearanceChanged();
  draw();
}

void AddressFieldView::draw() {
  ++redraws_;
  const auto appearance = kit::appearanceOf(*this);
  const auto ink = kit::Tokens::resolve(kit::ColorToken::ink, appearance);
  const auto muted = kit::Tokens::resolve(kit::ColorToken::inkMuted, appearance);
  auto attributes = kit::textAttributes(kit::kBodyStyle, 400);
  std::string text;
  Marker marker = Marker::search;
  if (!shown_ || shown_->kind == Shown::Kind::placeholder) {
    text = "Search or enter address";
    colour(attributes, muted, 0, static_cast<unsigned>(text.size()));
  } else if (shown_->kind == Shown::Kind::text) {
    text = shown_->text;
    colour(attributes, ink, 0, static_cast<unsigned>(text.size()));
    marker = Marker::none;
  } else {
    const auto& display = shown_->display;
    text = display.host + display.rest;
    const bool notSecure = display.marker == browser::AddressMarker::notSecure;
    const auto hostEnd = static_cast<unsigned>(display.host.size());
    // With host "example.com" and rest "/a", bytes 0 to 11 take the host colour and 11 to 13 are
    // muted. A host marked not secure is muted too.
    colour(attributes, notSecure ? muted : ink, 0, hostEnd);
    colour(attributes, muted, hostEnd, static_cast<unsigned>(text.size()));
    marker = !display.marker ? Marker::none : notSecure ? Marker::notSecure : Marker::secure;
  }
  // Page addresses reach GTK as plain text with attributes, never as markup.
  label_.set_text(text);
  label_.set_attributes(attributes);
  setMarker(marker);
}

void AddressFieldView::setMarker(Marker marker) {
  marker_ = marker;
  switch (marker) {
    case Marker::secure:
      markerIcon_.set_from_icon_name(kit::symbolIconName("lock"));
      markerIcon_.set_css_classes({kit::tokenClass(kit::ColorToken::inkMuted)});
      break;
    case Marker::notSecure:
      markerIcon_.set_from_icon_name(kit::symbolIconName("exclamationmark.triangle"));
      markerIcon_.set_css_classes({kit::tokenClass(kit::ColorToken::warn)});
      break;
    case Marker::search:
      markerIcon_.set_from_icon_name(kit::symbolIconName("magnifyingglass"));
      markerIcon_.set_css_classes({kit::tokenClass(kit::ColorToken::inkMuted)});
      break;
    case Marker::none:
      markerIcon_.clear();
      break;
  }
  markerIcon_.set_visible(marker != Marker::none);
  markerLabel_.set_visible(marker == Marker::notSecure);
  // The marker moves the label's start but does not enter measure_vfunc, so placing the parts
  // again is enough.
  queue_allocate();
}

void AddressFieldView::measure_vfunc(Gtk::Orientation orientation, int, int& minimum, int& natural,
                                     int& minimumBaseline, int& naturalBaseline) const {
  minimumBaseline = naturalBaseline = -1;
  if (orientation == Gtk::Orientation::VERTICAL) {
    minimum = natural = static_cast<int>(height_);
    return;
  }
  // Only the hint counts towards the minimum width, so a long address never widens the field; the
  // label is ellipsized instead.
  minimum = static_cast<int>(8 + naturalSize(hint_).width + 8);
  natural = 480;
}

void AddressFieldView::size_allocate_vfunc(int width, int height, int baseline) {
  KitControl::size_allocate_vfunc(width, height, baseline);
  const double w = width;
  const double h = height;
  place(box_, {0, 0, w, h});
  const double middle = h / 2;
  place(markerIcon_, {10, middle - 7, 14, 14});
  const auto markerLabel = naturalSize(markerLabel_);
  place(markerLabel_, {10 + 14 + 7, middle - markerLabel.height / 2, markerLabel.width, markerLabel.height});
  const auto hint = naturalSize(hint_);
  const double hintX = w - 8 - hint.width;
  place(hint_, {hintX, middle - hint.height / 2, hint.width, hint.height});
  double labelX = 8;
  if (marker_ == Marker::notSecure) {
    labelX = 10 + 14 + 7 + markerLabel.width + 5;
  } else if (marker_ != Marker::none) {
    labelX = 10 + 14 + 7;
  }
  const double labelHeight = naturalSize(label_).height;
  // The label gets what is left between marker and hint. At width 480 with a hint 50 wide, hintX
  // is 422; a search marker puts labelX at 31, leaving 422 - 8 - 31 = 383. In a narrow field the
  // difference can fall below zero, hence the clamp.
  place(label_, {labelX, middle - labelHeight / 2, std::max(0.0, hintX - 8 - labelX), labelHeight});
}

void AddressFieldView::snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) {
  for (Gtk::Widget* child = get_first_child(); child != nullptr; child = child->get_next_sibling()) {
    snapshot_child(*child, snapshot);
  }
  // Drawn after the children so that box_ does not paint over the ring.
  snapshotRing(snapshot);
}

}  // namespace velmora::window
