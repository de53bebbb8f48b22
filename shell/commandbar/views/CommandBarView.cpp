/*
 * Draws the command bar's panel: the field, a scrolling list with grouped rows or a nothing-found
 * sentence, and a line of key hints. Typed text goes to the model, and Return and the arrow keys
 * act on its selection. Results come back through update(), which compares the model's groups with
 * the copies kept here and rebuilds the list when they differ. Row views match the model's rows by
 * position, counted across groups. appear() and dismiss() share the one frame callback in fade_,
 * and onGone tells the owner that a leaving panel has faded out.
 */
#include "shell/commandbar/views/CommandBarView.hpp"

#include <gdkmm/frameclock.h>
#include <gtkmm/adjustment.h>
#include <gtkmm/eventcontrollerkey.h>
#include <sigc++/adaptors/track_obj.h>

#include <algorithm>
#include <cmath>

#include "shell/commandbar/views/PanelGeometry.hpp"
#include "shell/kit/AccessibleHiding.hpp"
#include "shell/kit/ChildPlacement.hpp"
#include "shell/kit/IconButton.hpp"
#include "shell/kit/LabelStyle.hpp"
#include "shell/kit/QuietParts.hpp"
#include "shell/kit/WidgetAppearance.hpp"

namespace velmora::commandbar {

namespace {

const kit::KitClassInit::Data kPanelClass{GTK_ACCESSIBLE_ROLE_GROUP, "commandbar", false};
const kit::TypeStyle kFieldStyle{kit::TypeStyle::Family::system, 15, 20};
constexpr double kFadeSeconds = 0.12;

void styleOneLine(Gtk::Label& label) {
  kit::styleLabel(label, kit::kBodyStyle, 400, kit::ColorToken::inkMuted);
  label.set_single_line_mode(true);
  label.set_margin_start(2);
  label.set_margin_end(2);
  kit::hideFromAccessibility(label);
}

// The text width of a label whose frame is 2 points wider on each side, rounded up.
double textWidth(const Gtk::Label& label) { return std::ceil(std::max(0.0, kit::naturalSize(label).width - 4)); }
double heightOf(const Gtk::Widget& widget) { return std::ceil(kit::naturalSize(widget).height); }

// Starts fast and slows towards the end: at half the time, t is 0.5 and the result 1 - 0.5 * 0.5 =
// 0.75.
double easeOut(double t) { return 1 - (1 - t) * (1 - t); }

// The geometry needs just the row count and header flag of each group, in order: three rows under
// a header and two without one become {3, true} and {2, false}.
std::vector<ListGroup> listGroups(const std::vector<Group>& groups) {
  std::vector<ListGroup> out;
  for (const auto& group : groups) out.push_back({group.rows.size(), group.showsHeader});
  return out;
}

}  // namespace

CommandBarView::CommandBarView(CommandBarModel& model, kit::Shape shape)
    : Glib::ObjectBase("VelmoraCommandBarView"),
      kit::KitClassInit(kPanelClass),
      model_(model),
      shape_(shape),
      panel_(kit::ColorToken::raised),
      fieldRow_(shape),
      escLabel_("esc"),
      divider_(kit::ColorToken::line),
      emptyMark_(kit::Size{40, 30}),
      hintsRule_(kit::ColorToken::line),
      hintLabels_{Gtk::Label("\u2191\u2193 Move"), Gtk::Label("\u21a9 Open"), Gtk::Label("esc Close")} {
  set_name("commandBar");
  gtk_accessible_update_property(GTK_ACCESSIBLE(gobj()), GTK_ACCESSIBLE_PROPERTY_LABEL, "Command bar", -1);
  panel_.stylePanel(shape, kit::Tokens::Radius::radiusLg);
  kit::hideFromAccessibility(panel_);
  kit::hideFromAccessibility(divider_);
  kit::hideFromAccessibility(hintsRule_);
  kit::hideFromAccessibility(symbol_);
  kit::hideFromAccessibility(emptyMark_);

  symbol_.set_pixel_size(16);
  symbol_.add_css_class(kit::tokenClass(kit::ColorToken::inkMuted));
  field_.set_name("commandBar.field");
  field_.set_placeholder_text(kPlaceholder);
  auto attributes = kit::textAttributes(kFieldStyle, 400);
  field_.set_attributes(attributes);
  field_.add_css_class(kit::tokenClass(kit::ColorToken::ink));
  // The placeholder disappears once something is typed, so the same words are also set as the
  // field's lasting accessible name.
  gtk_accessible_update_property(GTK_ACCESSIBLE(field_.gobj()), GTK_ACCESSIBLE_PROPERTY_LABEL, kPlaceholder, -1);
  field_.onFocusChange = [this](bool focused) { fieldRow_.setHasFocus(focused); };
  field_.property_text().signal_changed().connect(sigc::track_obj(
      [this] {
        if (!settingText_) model_.textChanged(field_.get_text());
      },
      *this));
  auto keys = Gtk::EventControllerKey::create();
  // In the capture phase the controller sees Return and the arrows before the text widget does.
  // Connecting with false puts the handler ahead of the default one, so its return value can stop
  // the key.
  keys->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
  keys->signal_key_pressed().connect(sigc::mem_fun(*this, &CommandBarView::keyPressed), false);
  field_.add_controller(keys);

  styleOneLine(escLabel_);
  for (auto& hint : hintLabels_) styleOneLine(hint);
  kit::styleLabel(emptyLabel_, kit::kBodyStyle, 400, kit::ColorToken::inkMuted);
  emptyLabel_.set_wrap(true);
  emptyLabel_.set_wrap_mode(Pango::WrapMode::WORD_CHAR);
  emptyLabel_.set_justify(Gtk::Justification::CENTER);
  emptyLabel_.set_selectable(false);
  emptyLabel_.set_visible(false);
  emptyMark_.set_visible(false);

  // These three are children of the field row, not of the panel, so layoutFieldRow() places them
  // in that row's coordinates.
  symbol_.set_parent(fieldRow_);
  field_.set_parent(fieldRow_);
  escLabel_.set_parent(fieldRow_);
  fieldRow_.layoutChildren = [this](int width, int height) { layoutFieldRow(width, height); };

  emptyMark_.set_parent(list_);
  emptyLabel_.set_parent(list_);
  list_.layoutChildren = [this](int width) { layoutList(width); };
  // With no scrolling sideways, the list is laid out at the width of the visible area and moves
  // only up and down.
  scroll_.set_policy(Gtk::PolicyType::NEVER, Gtk::PolicyType::AUTOMATIC);
  scroll_.set_kinetic_scrolling(false);
  scroll_.set_has_frame(false);
  scroll_.set_child(list_);

  // Parented first, so that the panel's surface is drawn under the other parts.
  panel_.set_parent(*this);
  fieldRow_.set_parent(*this);
  divider_.set_parent(*this);
  scroll_.set_parent(*this);
  kit::quietScrollbars(scroll_);
  hintsRule_.set_parent(*this);
  for (auto& hint : hintLabels_) hint.set_parent(*this);
  update();
}

CommandBarView::~CommandBarView() {
  // The callback of a fade still running uses this object, so it ends first.
  if (fade_ != 0) remove_tick_callback(fade_);
  // Rows and headers are children of list_, so they go while it still exists.
  rowViews_.clear();
  headerLabels_.clear();
  while (Gtk::Widget* child = get_first_child()) child->unparent();
}

void CommandBarView::setFieldText(const std::string& text) {
  // Marks the change as the program's own: the text comes from the model and must not return to it
  // as typing.
  settingText_ = true;
  field_.set_text(text);
  settingText_ = false;
}

void CommandBarView::update() {
  // The lock needs both conditions: an opened address shown in the field and a secure page.
  // Otherwise the field has the magnifying glass.
  const Symbol symbol = model_.showsOpenedAddress() && model_.pageIsSecure() ? Symbol::lock : Symbol::magnifyingGlass;
  if (shownSymbol_ != symbol) {
    symbol_.set_from_icon_name(kit::symbolIconName(symbolName(symbol)));
    shownSymbol_ = symbol;
  }
  const auto& groups = model_.groups();
  const auto& nothingFound = model_.nothingFound();
  // A change of selection alone skips the rebuild and just shows the rows again below, so the list
  // keeps its views.
  if (groups != groups_ || nothingFound != nothingFound_) {
    // Only the sentence's appearance is announced, not its later changes.
    if (nothingFound && !nothingFound_) onAnnounce(*nothingFound);
    // Copies are kept because measuring and layout run later and must match the views built from
    // these groups, even if the model has moved on.
    groups_ = groups;
    nothingFound_ = nothingFound;
    rebuildList();
    queue_resize();
  }
  const std::vector<Row> rows = model_.rows();
  const std::size_t selection = model_.selection();
  for (std::size_t i = 0; i < rowViews_.size() && i < rows.size(); ++i) rowViews_[i]->show(rows[i], i == selection);
}

// Views are reused. Headers are added when short, and spare ones are hidden: with three made and
// one title now, two stay hidden. Rows are brought to the exact count, so going from eight to five
// drops the last three.
void CommandBarView::rebuildList() {
  std::vector<std::string> titles;
  for (const auto& group : groups_) {
    if (group.showsHeader) titles.emplace_back(groupTitle(group.kind));
  }
  while (headerLabels_.size() < titles.size()) {
    headerLabels_.push_back(std::make_unique<HeaderLabel>());
    // This also makes the header a child of list_. Where it lands does not matter, as the headers
    // in use are put in order further down.
    headerLabels_.back()->insert_before(list_, emptyMark_);
  }
  for (std::size_t i = 0; i < headerLabels_.size(); ++i) {
    headerLabels_[i]->set_visible(i < titles.size());
    if (i < titles.size()) headerLabels_[i]->setTitle(titles[i]);
  }

  const std::size_t n = model_.rows().size();
  while (rowViews_.size() < n) {
    auto row = std::make_unique<CommandBarRow>(shape_);
    const std::size_t index = rowViews_.size();
    // The index is fixed when the view is made. It stays right because views are added and removed
    // only at the end, so the view at position 2 keeps standing for the model's row 2.
    row->onChoose = sigc::track_obj([this, index] { model_.run(index); }, *this);
    row->set_parent(list_);
    rowViews_.push_back(std::move(row));
  }
  while (rowViews_.size() > n) {
    // The list has to let go of the widget before its owner destroys it.
    rowViews_.back()->unparent();
    rowViews_.pop_back();
  }

  emptyMark_.set_visible(nothingFound_.has_value());
  emptyLabel_.set_visible(nothingFound_.has_value());
  // Measured anew only when the sentence changed. The label was made visible above, since GTK
  // reports a size of zero for a hidden widget. The wrapped height at a width of 590 becomes the
  // line count that both listHeight() and layoutList() use.
  if (nothingFound_ && emptyLabel_.get_text().raw() != *nothingFound_) {
    emptyLabel_.set_text(*nothingFound_);
    int minimum = 0, natural = 0, minBase = 0, natBase = 0;
    emptyLabel_.measure(Gtk::Orientation::VERTICAL, 590, minimum, natural, minBase, natBase);
    emptyLines_ = emptyLinesFor(natural);
  }
  // Assistive technologies read the list in child order: the sentence, then each group's header
  // followed by its rows.
  emptyLabel_.insert_at_end(list_);
  // Both counters run on across the groups: after a group of three rows, the next group begins
  // with view 3. A group without a header uses up no header label.
  std::size_t header = 0;
  std::size_t row = 0;
  for (const auto& group : groups_) {
    if (group.showsHeader && header < headerLabels_.size()) headerLabels_[header++]->insert_at_end(list_);
    for (std::size_t i = 0; i < group.rows.size() && row < rowViews_.size(); ++i) {
      rowViews_[row++]->insert_at_end(list_);
    }
  }
  // The new height may equal the old one while rows or headers differ, so an allocation is queued
  // as well.
  list_.setHeight(listHeight());
  list_.queue_allocate();
}

double CommandBarView::listHeight() const {
  // The namespace is needed to reach the free function, which the method of the same name would
  // otherwise hide.
  return commandbar::listHeight(listGroups(groups_), nothingFound_.has_value(), emptyLines_);
}

double CommandBarView::scale() const { return get_native() ? get_scale_factor() : kit::kScaleWithoutWindow; }

Gtk::SizeRequestMode CommandBarView::get_request_mode_vfunc() const { return Gtk::SizeRequestMode::CONSTANT_SIZE; }

void CommandBarView::measure_vfunc(Gtk::Orientation orientation, int, int& minimum, int& natural, int& minimumBaseline,
                                   int& naturalBaseline) const {
  minimumBaseline = naturalBaseline = -1;
  if (orientation == Gtk::Orientation::HORIZONTAL) {
    minimum = 0;
    // With a minimum of 0 and centred by its host, the panel is 640 wide where there is room and
    // narrower where there is not.
    natural = 640;
    return;
  }
  // The list scrolls when the panel is given less than it asks for.
  minimum = static_cast<int>(panelHeight(false, 0));
  natural = static_cast<int>(std::ceil(panelHeight(!groups_.empty(), listHeight())));
}

void CommandBarView::size_allocate_vfunc(int width, int height, int) {
  const double W = width;
  const double H = height;
  const double s = scale();
  kit::place(panel_, {0, 0, W, H});
  const double w = std::max(0.0, W - 18);
  kit::place(fieldRow_, {9, 9, w, 36});
  double y = 45;
  const bool hasGroups = !groups_.empty();
  divider_.set_visible(hasGroups);
  scroll_.set_visible(hasGroups);
  // Without groups the list and divider take no space, and the hints move up to just below the
  // field row.
  if (hasGroups) {
    kit::place(divider_, {1, y + 4, W - 2, 1});
    y += 5;
    // The 94 is the height of what surrounds the list: 50 above it, down to and including the
    // divider, and 44 below it for the rule, the hints and the bottom margin. A panel 394 high
    // with a list of 420 shows 300 and scrolls the rest.
    const double h = std::min(std::max(0.0, H - 94), listHeight());
    kit::place(scroll_, {9, y, w, h});
    y += h;
  }
  kit::place(hintsRule_, {1, y + 8, W - 2, 1});
  const double band = y + 17;
  double x = 17;
  for (auto& hint : hintLabels_) {
    const double tw = textWidth(hint);
    const double lh = heightOf(hint);
    // The label's frame starts 2 before its text and is 4 wider, so x stays the text's own edge. A
    // first hint with 50 of text starts at 17 and puts the next at 17 + 50 + 16 = 83.
    kit::place(hint, {x - 2, band + kit::roundToPixels((18 - lh) / 2, s), tw + 4, lh});
    x += tw + 16;
  }
}

void CommandBarView::layoutFieldRow(int width, int height) {
  const double s = scale();
  const double FW = width;
  const double H = height;
  kit::place(symbol_, {8, kit::roundToPixels((H - 16) / 2, s), 16, 16});
  const double escWidth = textWidth(escLabel_);
  // Laid out from the right: in a row 622 wide, 20 of text puts e at 594. The field's space is
  // then 32 to 586, and the field reaches one point past it on both sides, at 31 and 556 wide.
  const double e = FW - 8 - escWidth;
  const double escHeight = heightOf(escLabel_);
  kit::place(escLabel_, {e - 2, kit::roundToPixels((H - escHeight) / 2, s), escWidth + 4, escHeight});
  const double fieldHeight = heightOf(field_);
  kit::place(field_, {31, kit::roundToPixels((H - fieldHeight) / 2, s), std::max(0.0, e - 8 - 32) + 2, fieldHeight});
}

void CommandBarView::layoutList(int width) {
  std::vector<kit::Size> headers;
  for (const auto& label : headerLabels_) {
    // Headers in use come first in headerLabels_, so leaving out the hidden ones keeps the indexes
    // in step with layout.headers.
    if (label->get_visible()) headers.push_back({textWidth(*label), heightOf(*label)});
  }
  const ListLayout layout =
      commandbar::listLayout(width, scale(), listGroups(groups_), nothingFound_.has_value(), emptyLines_, headers);
  if (layout.emptyMark) kit::place(emptyMark_, *layout.emptyMark);
  if (layout.emptyLabel) kit::place(emptyLabel_, *layout.emptyLabel);
  for (std::size_t i = 0; i < layout.headers.size() && i < headerLabels_.size(); ++i) {
    kit::place(*headerLabels_[i], layout.headers[i]);
  }
  for (std::size_t i = 0; i < layout.rows.size() && i < rowViews_.size(); ++i) {
    kit::place(*rowViews_[i], layout.rows[i]);
  }
}

bool CommandBarView::contains_vfunc(double x, double y) const {
  // A panel that is leaving lets clicks through to what lies under it.
  if (isLeaving_) return false;
  return Gtk::Widget::contains_vfunc(x, y);
}

// Returning true keeps the key from the field; other keys go on to edit the text. Escape is not
// handled here, since the host watches for it across the window.
bool CommandBarView::keyPressed(guint keyval, guint, Gdk::ModifierType) {
  switch (keyval) {
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter:
    case GDK_KEY_ISO_Enter:
      model_.run();
      return true;
    case GDK_KEY_Up:
    case GDK_KEY_KP_Up:
      moveSelection(-1);
      return true;
    case GDK_KEY_Down:
    case GDK_KEY_KP_Down:
      moveSelection(1);
      return true;
    default:
      return false;
  }
}

void CommandBarView::moveSelection(int delta) {
  const auto label = model_.moveSelection(delta);
  // No label means there is no move to show or speak. Otherwise the rows are redrawn at once,
  // without waiting for the owner's tracker, then scrolled into view, then announced.
  if (!label) return;
  update();
  revealSelection();
  onAnnounce(*label);
}

void CommandBarView::revealSelection() {
  const std::size_t selection = model_.selection();
  if (selection >= rowViews_.size()) return;
  // Measured within list_, the space the scroll position counts in. The list moves by as little as
  // needed: with 200 visible from 100 on, a row from 280 to 316 ends past 300, so the position
  // becomes 116. A row fully in view moves nothing.
  const auto bounds = kit::boundsIn(*rowViews_[selection], list_);
  if (!bounds) return;
  const auto adjustment = scroll_.get_vadjustment();
  const double top = adjustment->get_value();
  const double visible = adjustment->get_page_size();
  if (bounds->y < top) {
    adjustment->set_value(bounds->y);
  } else if (bounds->y + bounds->height > top + visible) {
    adjustment->set_value(bounds->y + bounds->height - visible);
  }
}

void CommandBarView::appear(Animated animated) {
  if (animated == Animated::no) return;
  // Transparent before the first frame, or the panel would flash at full strength.
  set_opacity(0);
  const gint64 start = g_get_monotonic_time();
  fade_ = add_tick_callback([this, start](const Glib::RefPtr<Gdk::FrameClock>&) {
    // The clock counts microseconds, so the fade lasts 120000 of them. Capping at 1 lets a late
    // frame end it exactly at full opacity.
    const double t = std::min(1.0, (g_get_monotonic_time() - start) / (kFadeSeconds * 1e6));
    set_opacity(easeOut(t));
    if (t < 1) return true;
    // Returning false removes the callback, so the id is cleared for dismiss() and the destructor
    // not to remove it again.
    fade_ = 0;
    return false;
  });
}

void CommandBarView::dismiss(Animated animated) {
  isLeaving_ = true;
  if (fade_ != 0) {
    remove_tick_callback(fade_);
    fade_ = 0;
  }
  // An unmapped widget gets no frames, so a fade would never finish and onGone would never come.
  if (animated == Animated::no || !get_mapped()) {
    onGone();
    return;
  }
  const gint64 start = g_get_monotonic_time();
  // Starts from the present opacity, so closing during appear() does not jump: from 0.75, half the
  // time later it is 0.75 * (1 - 0.75), about 0.19.
  const double from = get_opacity();
  fade_ = add_tick_callback([this, start, from](const Glib::RefPtr<Gdk::FrameClock>&) {
    const double t = std::min(1.0, (g_get_monotonic_time() - start) / (kFadeSeconds * 1e6));
    set_opacity(from * (1 - easeOut(t)));
    if (t < 1) return true;
    fade_ = 0;
    onGone();
    return false;
  });
}

void CommandBarView::follow(kit::Shape shape) {
  // Kept for rows made later, which take the shape when they are built.
  shape_ = shape;
  panel_.stylePanel(shape, kit::Tokens::Radius::radiusLg);
  panel_.queue_draw();
}

}  // namespace velmora::commandbar
