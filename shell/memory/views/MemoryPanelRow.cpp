/*
 * Shows one 30-pixel line of the memory panel's list in two modes: a tab, filled by `update`, or
 * the browser's own total, filled by `showItself`. Both modes rewrite the same child widgets, so
 * one instance can switch between them in either direction. Each remembers its mode in `isItself_`
 * and `showsFigures_` and asks for a new allocation only when something that moves the children
 * has changed. `size_allocate_vfunc` then measures the labels and hands those sizes to
 * `layout::panelRow`, which decides the frames.
 */
#include "shell/memory/views/MemoryPanelRow.hpp"

#include <cmath>
#include <utility>

#include "shell/kit/AccessibleHiding.hpp"
#include "shell/kit/ChildPlacement.hpp"
#include "shell/kit/LabelStyle.hpp"
#include "shell/kit/QuietParts.hpp"
#include "shell/kit/WidgetAppearance.hpp"
#include "shell/memory/views/MemoryLayout.hpp"

namespace velmora::memory {

namespace {

kit::TextButton::Options restOptions(kit::Shape shape) {
  kit::TextButton::Options options;
  options.style = kit::TextButton::Style::outlined;
  options.size = kit::TextButton::Size::compact(56);
  options.shape = shape;
  options.identifier = "memoryPanel.rest";
  options.fillsOnHover = true;
  return options;
}

// The width of the letters alone: the natural width includes the 2-pixel margin at either end, so
// a label measuring 64 gives 60. The clamp keeps the result from going below zero.
double textWidth(const Gtk::Label& label) { return std::max(0.0, kit::naturalSize(label).width - 4); }

}  // namespace

MemoryPanelRow::MemoryPanelRow(kit::Shape shape)
    : Glib::ObjectBase("VelmoraMemoryPanelRow"), tile_(shape), rest_("Rest", restOptions(shape)) {
  kit::quietContainer(*this);
  kit::styleLabel(title_, kit::kBodyStyle, 400, kit::ColorToken::ink);
  title_.set_ellipsize(Pango::EllipsizeMode::END);
  kit::styleLabel(figure_, kit::kFigureStyle, 500, kit::ColorToken::inkMuted);
  figure_.set_xalign(1);
  kit::styleLabel(slot_, kit::kBodyStyle, 400, kit::ColorToken::inkMuted);
  slot_.set_xalign(0.5);
  for (Gtk::Label* label : std::initializer_list<Gtk::Label*>{&title_, &figure_, &slot_}) {
    label->set_single_line_mode(true);
    label->set_margin_start(2);
    label->set_margin_end(2);
  }
  title_.set_xalign(0);
  // The title speaks for the whole row through `setSpoken`, so the parts it already covers stay
  // out of the accessibility tree.
  for (Gtk::Widget* hidden : std::initializer_list<Gtk::Widget*>{&tile_, &figure_, &slot_}) {
    kit::hideFromAccessibility(*hidden);
  }
  for (Gtk::Widget* child : std::initializer_list<Gtk::Widget*>{&tile_, &title_, &figure_, &slot_, &rest_}) {
    child->set_parent(*this);
  }
  rest_.onPress = [this] { onRest(); };
}

// GTK requires children attached with `set_parent` to be detached before their parent is
// finalized.
MemoryPanelRow::~MemoryPanelRow() {
  while (Gtk::Widget* child = get_first_child()) child->unparent();
}

void MemoryPanelRow::update(const MemoryPanelModel::Row& row, bool showsFigures) {
  using Slot = MemoryPanelModel::Slot;
  const bool resting = row.slot == Slot::resting;
  // Texts, looks and visibility change only where they differ: each change lays the row out again.
  bool changed = std::exchange(isItself_, false);
  // The setter stands to the left of `||` here and below: the other way round, an earlier change
  // would short-circuit it and leave the old text showing.
  changed = kit::setLabelText(title_, row.title) || changed;
  title_.setSpoken(row.spoken());
  kit::styleLabel(title_, kit::kBodyStyle, 400, resting ? kit::ColorToken::inkMuted : kit::ColorToken::ink);
  // `showItself` hides the tile, so its visibility has to be read before the next line turns it on
  // again.
  changed = changed || !tile_.get_visible();
  tile_.set_visible(true);
  tile_.update(row.tile, resting);
  // A resting tab's word goes to the figure column while figures show, and otherwise to the slot
  // column. With figures on, a resting row reads "resting" as its figure and has an empty slot;
  // with figures off it is the reverse.
  std::string figure;
  if (!resting && showsFigures && row.figure) figure = *row.figure;
  if (resting && showsFigures) figure = "resting";
  changed = kit::setLabelText(figure_, figure) || changed;
  std::string slot;
  if (!resting || showsFigures) {
    if (row.slot == Slot::thisTab) slot = "This tab";
    if (row.slot == Slot::otherWindow) slot = "Other window";
  } else {
    slot = "resting";
  }
  changed = kit::setLabelText(slot_, slot) || changed;
  // The slot takes the figure's type for a resting tab, so the word looks the same in either
  // column.
  if (resting) {
    kit::styleLabel(slot_, kit::kFigureStyle, 500, kit::ColorToken::inkMuted);
  } else {
    kit::styleLabel(slot_, kit::kBodyStyle, 400, kit::ColorToken::inkMuted);
  }
  rest_.set_visible(row.slot == Slot::rest);
  rest_.setTitle("Rest", "Rest " + row.title);
  changed = changed || showsFigures_ != showsFigures;
  showsFigures_ = showsFigures;
  figure_.set_visible(showsFigures && !figure.empty());
  slot_.set_visible(!slot.empty());
  // New frames are enough without a new measurement, because the row's size request does not
  // depend on its content.
  if (changed) queue_allocate();
}

void MemoryPanelRow::showItself(const std::string& figure) {
  // Coming from a tab row, or from a row without figures, moves the children even when the texts
  // happen to match.
  bool changed = !isItself_ || !showsFigures_;
  isItself_ = true;
  showsFigures_ = true;
  tile_.set_visible(false);
  rest_.set_visible(false);
  changed = kit::setLabelText(slot_, "") || changed;
  changed = kit::setLabelText(title_, "Velmora itself") || changed;
  kit::styleLabel(title_, kit::kBodyStyle, 400, kit::ColorToken::inkMuted);
  title_.setSpoken("Velmora itself, " + figure);
  changed = kit::setLabelText(figure_, figure) || changed;
  figure_.set_visible(true);
  slot_.set_visible(false);
  if (changed) queue_allocate();
}

Gtk::SizeRequestMode MemoryPanelRow::get_request_mode_vfunc() const { return Gtk::SizeRequestMode::CONSTANT_SIZE; }

void MemoryPanelRow::measure_vfunc(Gtk::Orientation orientation, int, int& minimum, int& natural, int& minimumBaseline,
                                   int& naturalBaseline) const {
  // Asking for no width lets the list decide it; a long title is then ellipsized instead of
  // widening the panel.
  minimum = natural = orientation == Gtk::Orientation::VERTICAL ? 30 : 0;
  minimumBaseline = naturalBaseline = -1;
}

void MemoryPanelRow::size_allocate_vfunc(int width, int height, int) {
  layout::PanelRowText text;
  text.titleWidth = textWidth(title_);
  text.titleHeight = std::ceil(kit::naturalSize(title_).height);
  // A hidden label keeps the default width in `PanelRowText`, so text that is not shown does not
  // claim room from the title.
  if (figure_.get_visible()) text.figureWidth = textWidth(figure_);
  text.figureHeight = std::ceil(kit::naturalSize(figure_).height);
  if (slot_.get_visible()) text.slotWidth = textWidth(slot_);
  text.slotHeight = std::ceil(kit::naturalSize(slot_).height);
  const auto frames = layout::panelRow({static_cast<double>(width), static_cast<double>(height)}, showsFigures_, text,
                                       kit::deviceScaleOf(*this));
  kit::place(tile_, frames.tile);
  kit::place(title_, frames.title);
  if (frames.figure) kit::place(figure_, *frames.figure);
  if (frames.slot) kit::place(slot_, *frames.slot);
  kit::place(rest_, frames.rest);
}

}  // namespace velmora::memory
