/*
 * Shows one result as a row and reports a choice through onChoose. show() sorts the row's variant
 * into shared slots (tile or symbol, word, keys, address), decides which children are visible and
 * queues an allocation when text or selection changed. size_allocate_vfunc() then measures the
 * labels and lets rowLayout() say where they go. Hover and selection meet in updateFill(). The
 * labels are hidden from assistive technology, which gets one spoken label set on the row itself.
 */
#include "shell/commandbar/views/CommandBarRow.hpp"

#include <gtkmm/eventcontrollermotion.h>
#include <gtkmm/gestureclick.h>
#include <sigc++/adaptors/track_obj.h>

#include <cmath>

#include "shell/commandbar/views/PanelGeometry.hpp"
#include "shell/kit/AccessibleHiding.hpp"
#include "shell/kit/ChildPlacement.hpp"
#include "shell/kit/IconButton.hpp"
#include "shell/kit/LabelStyle.hpp"

namespace velmora::commandbar {

namespace {

const kit::KitClassInit::Data kRowClass{GTK_ACCESSIBLE_ROLE_BUTTON, "commandbarrow", true};

// Joins several lambdas into one callable, so that std::visit picks one by the alternative's type.
// A variant alternative that no lambda accepts fails to compile.
template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};

void styleRowLabel(Gtk::Label& label, const kit::TypeStyle& style, int weight, kit::ColorToken color, bool truncates) {
  kit::styleLabel(label, style, weight, color);
  label.set_single_line_mode(true);
  label.set_xalign(0);
  // The label's frame is 2 points wider than its text on each side.
  label.set_margin_start(2);
  label.set_margin_end(2);
  if (truncates) label.set_ellipsize(Pango::EllipsizeMode::END);
  kit::hideFromAccessibility(label);
}

// The label's text width rounded up, and its height.
RowLabel measured(const Gtk::Label& label) {
  // The 4 taken off is the 2-point margin on both sides: a natural width of 57.3 leaves 53.3,
  // which becomes 54. Rounding up keeps the text from being cut by a fraction of a point. A hidden
  // label gives a default RowLabel.
  if (!label.get_visible()) return {};
  const kit::Size size = kit::naturalSize(label);
  return {true, std::ceil(std::max(0.0, size.width - 4)), size.height};
}

double radiusFor(kit::Shape shape) { return shape == kit::Shape::rounded ? 10 : 0; }

}  // namespace

CommandBarRow::CommandBarRow(kit::Shape shape)
    : Glib::ObjectBase("VelmoraCommandBarRow"),
      kit::KitClassInit(kRowClass),
      background_(kit::ColorToken::sidebar),
      tile_(shape),
      suffix_("\u2014 Other window"),
      returnHint_("\u21a9") {
  background_.cornerRadius = radiusFor(shape);
  background_.set_visible(false);
  symbol_.set_pixel_size(16);
  symbol_.add_css_class(kit::tokenClass(kit::ColorToken::inkMuted));
  kit::hideFromAccessibility(symbol_);
  kit::hideFromAccessibility(background_);
  styleRowLabel(title_, kit::kBodyStyle, 400, kit::ColorToken::ink, true);
  styleRowLabel(suffix_, kit::kBodyStyle, 400, kit::ColorToken::inkMuted, false);
  styleRowLabel(word_, kit::kFigureStyle, 500, kit::ColorToken::inkMuted, false);
  styleRowLabel(keys_, kit::kBodyStyle, 400, kit::ColorToken::inkMuted, false);
  styleRowLabel(address_, kit::kBodyStyle, 400, kit::ColorToken::inkMuted, true);
  styleRowLabel(returnHint_, kit::kBodyStyle, 400, kit::ColorToken::inkMuted, false);
  // GTK draws children in their order, so the background is parented first and lies under the
  // rest.
  for (Gtk::Widget* child : std::initializer_list<Gtk::Widget*>{&background_, &tile_, &symbol_, &title_, &suffix_,
                                                                &word_, &keys_, &address_, &returnHint_}) {
    child->set_parent(*this);
  }
  // What depends on the row's kind starts hidden; show() turns on what the row has.
  suffix_.set_visible(false);
  word_.set_visible(false);
  keys_.set_visible(false);
  address_.set_visible(false);
  returnHint_.set_visible(false);
  symbol_.set_visible(false);
  // Keyboard focus stays in the panel's field, where the arrow keys move the selection without
  // focusing a row.
  set_focusable(false);

  auto motion = Gtk::EventControllerMotion::create();
  motion->signal_enter().connect(sigc::track_obj([this](double, double) { setHovered(true); }, *this));
  motion->signal_leave().connect(sigc::track_obj([this] { setHovered(false); }, *this));
  add_controller(motion);

  // The row takes the press so that the release comes back to it; a release outside does nothing.
  auto click = Gtk::GestureClick::create();
  click->set_button(GDK_BUTTON_PRIMARY);
  click->signal_pressed().connect(sigc::track_obj([this](int, double, double) { pressedInside_ = true; }, *this));
  click->signal_released().connect(sigc::track_obj(
      [this](int, double x, double y) {
        const bool inside = x >= 0 && y >= 0 && x < get_width() && y < get_height();
        // The flag is cleared wherever the release lands, so one press gives at most one choice.
        // The coordinates are the row's own: in a row 600 wide, 599.5 is inside and 600 is not.
        if (std::exchange(pressedInside_, false) && inside) onChoose();
      },
      *this));
  add_controller(click);
  g_signal_connect_swapped(gobj(), "activate", G_CALLBACK(+[](CommandBarRow* row) { row->onChoose(); }), this);
}

// GTK wants children added with set_parent() to be unparented by their parent, and it has to
// happen here, before the member widgets are destroyed.
CommandBarRow::~CommandBarRow() {
  while (Gtk::Widget* child = get_first_child()) child->unparent();
}

// The slots start empty and are filled by the one alternative the row holds, so a reused view
// keeps nothing of the row it showed before.
void CommandBarRow::show(const Row& row, bool selected) {
  std::string word, keys, address;
  std::optional<Symbol> symbol;
  bool showsSuffix = false;
  std::visit(Overloaded{
                 [&](const TabRow& tab) {
                   tile_.update(tab.tile, tab.isResting);
                   word = tab.word.value_or("");
                   showsSuffix = tab.isOtherWindow;
                 },
                 [&](const ActionRow& action) {
                   symbol = Symbol::chevron;
                   // An action ends in keys, in a figure or in nothing. The figure takes the same
                   // slot as a tab's word, so the two look alike.
                   if (action.end) {
                     std::visit(Overloaded{[&](const ActionRow::Keys& k) { keys = k.text; },
                                           [&](const ActionRow::Figure& f) { word = f.text; }},
                                *action.end);
                   }
                 },
                 [&](const HistoryRow& page) {
                   tile_.update(page.tile, false);
                   address = page.address;
                 },
                 [&](const OpenRow&) { symbol = Symbol::globe; },
                 [&](const SearchRow&) { symbol = Symbol::magnifyingGlass; },
             },
             row.value);
  bool relayout = false;
  for (auto [label, text] : {std::pair{&word_, &word}, std::pair{&keys_, &keys}, std::pair{&address_, &address}}) {
    if (kit::setLabelText(*label, *text)) relayout = true;
  }
  suffix_.set_visible(showsSuffix);
  // Tile and symbol share the leading place, and exactly one of them shows: the symbol when the
  // row's kind has one, the tile otherwise.
  tile_.set_visible(!symbol);
  symbol_.set_visible(symbol.has_value());
  if (symbol && shownSymbol_ != symbol) symbol_.set_from_icon_name(kit::symbolIconName(symbolName(*symbol)));
  shownSymbol_ = symbol;
  const std::string title = row.title();
  if (kit::setLabelText(title_, title)) relayout = true;
  word_.set_visible(!word.empty());
  keys_.set_visible(!keys.empty());
  address_.set_visible(!address.empty());
  // A key hint keeps the return sign away: a selected action with a chord shows the chord alone.
  returnHint_.set_visible(selected && keys.empty());
  const std::string label = row.label();
  // The panel shows its rows again at each update, so the accessible label is set just when it
  // differs.
  if (label != spoken_) {
    spoken_ = label;
    gtk_accessible_update_property(GTK_ACCESSIBLE(gobj()), GTK_ACCESSIBLE_PROPERTY_LABEL, spoken_.c_str(), -1);
  }
  if (selected != isSelected_) {
    isSelected_ = selected;
    gtk_accessible_update_state(GTK_ACCESSIBLE(gobj()), GTK_ACCESSIBLE_STATE_SELECTED, selected ? TRUE : FALSE, -1);
    // Selection can bring or remove the return sign, which changes the room left for the other
    // labels.
    relayout = true;
  }
  updateFill();
  // The row asks for the same size whatever it shows, so new content needs its children placed
  // again but no new measuring.
  if (relayout) queue_allocate();
}

void CommandBarRow::setHovered(bool hovered) {
  if (hovered == isHovered_) return;
  isHovered_ = hovered;
  updateFill();
}

// Selection wins over hover. With neither, the fill keeps its last colour, which does not matter
// while the background is hidden.
void CommandBarRow::updateFill() {
  if (isSelected_) {
    background_.fill = kit::ColorToken::sidebar;
  } else if (isHovered_) {
    background_.fill = kit::ColorToken::ground;
  }
  background_.set_visible(isSelected_ || isHovered_);
  background_.queue_draw();
}

void CommandBarRow::follow(kit::Shape shape) {
  background_.cornerRadius = radiusFor(shape);
  background_.queue_draw();
}

Gtk::SizeRequestMode CommandBarRow::get_request_mode_vfunc() const { return Gtk::SizeRequestMode::CONSTANT_SIZE; }

void CommandBarRow::measure_vfunc(Gtk::Orientation orientation, int, int& minimum, int& natural, int& minimumBaseline,
                                  int& naturalBaseline) const {
  minimum = 0;
  // The row asks for no width and takes what the list gives it, so a long title cannot widen the
  // panel. The baselines of -1 mean that it has none.
  natural = orientation == Gtk::Orientation::VERTICAL ? static_cast<int>(kRowHeight) : 0;
  minimumBaseline = naturalBaseline = -1;
}

void CommandBarRow::size_allocate_vfunc(int width, int height, int) {
  // The scale lets the layout work in device pixels; a row not yet in a window has none of its own
  // and uses the fixed one.
  const double scale = get_native() ? get_scale_factor() : kit::kScaleWithoutWindow;
  RowLayoutInput in;
  in.bounds = {static_cast<double>(width), static_cast<double>(height)};
  in.scale = scale;
  in.title = measured(title_);
  in.suffix = measured(suffix_);
  in.word = measured(word_);
  in.keys = measured(keys_);
  in.address = measured(address_);
  in.returnHint = measured(returnHint_);
  in.spaceWidth = std::ceil(kit::TextLine(title_, " ", kit::kBodyStyle, 400).width());
  const RowLayout layout = rowLayout(in);
  kit::place(background_, {0, 0, in.bounds.width, in.bounds.height});
  // Both get the same place because just one of them is visible.
  kit::place(tile_, layout.leading);
  kit::place(symbol_, layout.leading);
  kit::place(title_, layout.title);
  if (layout.suffix) kit::place(suffix_, *layout.suffix);
  if (layout.word) kit::place(word_, *layout.word);
  if (layout.keys) kit::place(keys_, *layout.keys);
  if (layout.address) kit::place(address_, *layout.address);
  if (layout.returnHint) kit::place(returnHint_, *layout.returnHint);
}

}  // namespace velmora::commandbar
