#include "shell/kit/TableRowText.hpp"

#include <gtk/gtk.h>
#include <gtkmm/snapshot.h>
#include <gtkmm/stylecontext.h>

#include <cmath>

#include "shell/kit/AccessibleHiding.hpp"
#include "shell/kit/LabelStyle.hpp"
#include "shell/kit/TwoToneText.hpp"

namespace velmora::kit {
namespace {

const KitClassInit::Data kTableRowTextClass{GTK_ACCESSIBLE_ROLE_PRESENTATION, "label", false};

int pixelsUp(int pangoUnits) { return PANGO_PIXELS_CEIL(pangoUnits); }

}  // namespace

TableRowText::TableRowText(const TypeStyle& style, int weight, ColorToken color, TextLine::Digits digits, Inset inset)
    : Glib::ObjectBase("VelmoraTableRowText"),
      KitClassInit(kTableRowTextClass),
      style_(style),
      weight_(weight),
      digits_(digits),
      color_(color),
      layout_(create_pango_layout("")) {
  layout_->set_font_description(style.font(weight).description);
  Pango::AttrList attributes = textAttributes(style, weight, digits);
  layout_->set_attributes(attributes);
  layout_->set_single_paragraph_mode(true);
  // Nothing is cut while the layout has no width; the frame gives it one only when it is too narrow.
  layout_->set_ellipsize(Pango::EllipsizeMode::END);
  applyDirection();
  add_css_class(tokenClass(color));
  const int margin = inset == Inset::cell ? 2 : 0;
  set_margin_start(margin);
  set_margin_end(margin);
  set_can_target(false);
  set_can_focus(false);
  kit::hideFromAccessibility(*this);
}

TableRowText::~TableRowText() = default;

bool TableRowText::setText(const std::string& text) { return show(text, std::nullopt); }

bool TableRowText::setTwoToneText(const std::string& first, const std::string& second, ColorToken secondColor,
                                  Appearance appearance) {
  return show(first + second, Tone{first.size(), secondColor, appearance});
}

bool TableRowText::show(const std::string& text, const std::optional<Tone>& tone) {
  if (text == text_ && tone == tone_) return false;
  const Size before = naturalTextSize();
  text_ = text;
  layout_->set_width(-1);
  cut_ = false;
  if (tone != tone_) {
    Pango::AttrList attributes = textAttributes(style_, weight_, digits_);
    if (tone) {
      // Both parts take their colours from the text's attributes, as a label showing them does.
      const auto from = static_cast<unsigned>(tone->from);
      auto first = tokenColour(color_, tone->appearance, 0, from);
      auto second = tokenColour(tone->color, tone->appearance, from, PANGO_ATTR_INDEX_TO_TEXT_END);
      attributes.insert(first);
      attributes.insert(second);
    }
    layout_->set_attributes(attributes);
    tone_ = tone;
  }
  layout_->set_text(text_);
  natural_.reset();
  // A new text of the same size is drawn in the frame the old one had: asking for a new size would
  // lay out the whole window again, which a figure that changes every few seconds must not cost.
  if (get_width() > 0 && naturalTextSize() == before) {
    applyFrame(get_width());
    queue_draw();
    return true;
  }
  queue_resize();
  return true;
}

PangoRectangle TableRowText::naturalExtents() const {
  const guint serial = pango_context_get_serial(layout_->get_context()->gobj());
  if (natural_ && naturalSerial_ == serial) return *natural_;
  PangoRectangle logical{};
  if (layout_->get_width() < 0) {
    pango_layout_get_extents(layout_->gobj(), nullptr, &logical);
  } else {
    // The shown layout is cut to its frame; the natural size is asked of an uncut copy, rarely
    // (after the fonts or the display changed).
    auto whole = layout_->copy();
    whole->set_width(-1);
    pango_layout_get_extents(whole->gobj(), nullptr, &logical);
  }
  natural_ = logical;
  naturalSerial_ = serial;
  return logical;
}

Size TableRowText::textSize() const {
  // Measured through the toolkit, which then lets the row place it.
  int minimum = 0, natural = 0, minBase = 0, natBase = 0;
  measure(Gtk::Orientation::HORIZONTAL, -1, minimum, natural, minBase, natBase);
  measure(Gtk::Orientation::VERTICAL, -1, minimum, natural, minBase, natBase);
  return naturalTextSize();
}

Size TableRowText::naturalTextSize() const {
  const PangoRectangle logical = naturalExtents();
  return {text_.empty() ? 0.0 : static_cast<double>(pixelsUp(logical.width)),
          static_cast<double>(pixelsUp(logical.height))};
}

Gtk::SizeRequestMode TableRowText::get_request_mode_vfunc() const { return Gtk::SizeRequestMode::CONSTANT_SIZE; }

void TableRowText::measure_vfunc(Gtk::Orientation orientation, int, int& minimum, int& natural, int& minimumBaseline,
                                 int& naturalBaseline) const {
  const PangoRectangle logical = naturalExtents();
  if (orientation == Gtk::Orientation::HORIZONTAL) {
    minimum = 0;
    natural = pixelsUp(logical.width);
  } else {
    minimum = natural = pixelsUp(logical.height);
  }
  minimumBaseline = naturalBaseline = -1;
}

void TableRowText::size_allocate_vfunc(int width, int, int) { applyFrame(width); }

void TableRowText::applyFrame(int width) {
  cut_ = !text_.empty() && pixelsUp(naturalExtents().width) > width;
  layout_->set_width(cut_ ? width * PANGO_SCALE : -1);
}

void TableRowText::snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) {
  if (text_.empty()) return;
  PangoRectangle logical{};
  pango_layout_get_pixel_extents(layout_->gobj(), nullptr, &logical);
  // Placed as a label of the same style places its text: at the start of its frame, centred in its
  // height.
  const double start = get_direction() == Gtk::TextDirection::RTL ? 1 : 0;
  graphene_point_t at;
  graphene_point_init(&at, static_cast<float>(std::floor(start * (get_width() - logical.width) - logical.x)),
                      static_cast<float>(std::floor((get_height() - logical.height) / 2.0)));
  const Gdk::RGBA color = get_style_context()->get_color();
  GtkSnapshot* raw = snapshot->gobj();
  gtk_snapshot_save(raw);
  gtk_snapshot_translate(raw, &at);
  gtk_snapshot_append_layout(raw, layout_->gobj(), color.gobj());
  gtk_snapshot_restore(raw);
}

void TableRowText::on_direction_changed(Gtk::TextDirection previous) {
  Gtk::Widget::on_direction_changed(previous);
  applyDirection();
  queue_draw();
}

void TableRowText::applyDirection() {
  layout_->set_alignment(get_direction() == Gtk::TextDirection::RTL ? Pango::Alignment::RIGHT : Pango::Alignment::LEFT);
}

}  // namespace velmora::kit
