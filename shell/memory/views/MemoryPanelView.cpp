/*
 * Builds the memory panel and keeps it in step with its model: `update` reads the model, writes
 * the differences into the widgets and asks for layout only where something moved. Changes that
 * alter the panel's height, namely the resting sentence's line count, the offer and the number of
 * rows, queue a resize; others queue at most an allocation. The state behind that height is held
 * in `restingLines_`, `hasOffer_` and `rowCount()`, which measuring and allocation both pass to
 * `layout`, so the two agree. The scrolled list has its own layout callback, `layoutList`.
 */
#include "shell/memory/views/MemoryPanelView.hpp"

#include <cmath>

#include "shell/kit/AccessibleHiding.hpp"
#include "shell/kit/ChildPlacement.hpp"
#include "shell/kit/LabelStyle.hpp"
#include "shell/kit/QuietParts.hpp"
#include "shell/kit/TextLine.hpp"
#include "shell/kit/TwoToneText.hpp"
#include "shell/kit/WidgetAppearance.hpp"
#include "shell/memory/views/MemoryLayout.hpp"
#include "shell/memory/views/MeterColors.hpp"

namespace velmora::memory {

namespace {

// The used figure sits a little tighter than the type's own spacing; the heading a little wider.
const kit::TypeStyle kLarge{
    .family = kit::TypeStyle::Family::plexMono, .size = 32, .lineHeight = 36, .weight = 500, .tracking = -0.02};
const kit::TypeStyle kHeading{
    .family = kit::TypeStyle::Family::system, .size = 11, .lineHeight = 14, .weight = 600, .tracking = 0.04};
// The space between the used figure and the budget, from the end of the used figure's last letter.
constexpr double kFigureGap = 7.36;

kit::IconButton::Options stepOptions(kit::Shape shape, const char* identifier) {
  return {shape, 16, true, true, identifier};
}

// The 2-pixel margins widen the label beyond its letters on both sides; `size_allocate_vfunc`
// makes up for them by placing labels 2 pixels further left.
void oneLine(Gtk::Label& label) {
  label.set_single_line_mode(true);
  label.set_xalign(0);
  label.set_margin_start(2);
  label.set_margin_end(2);
}

// The used figure large, a gap, then "/ " and the budget small. A text and its attributes are set
// only when they differ from what shows: either one lays the whole window out again.
void setFigureText(Gtk::Label& label, const std::string& used, const std::string& rest, kit::Appearance look) {
  // The gap is a space of its own exact width: letter spacing would widen both sides of a letter.
  const std::string text = used + " " + rest;
  // Pango counts attribute ranges in bytes, as `std::string::size` does. For "1.2 GB" and "/ 4 GB"
  // the split is 6 and the end 13: byte 6 is the gap, and the small text starts at byte 7.
  const auto split = static_cast<unsigned>(used.size());
  const auto end = static_cast<unsigned>(text.size());
  // The large style covers the whole text and goes in first; the size and letter spacing inserted
  // after it override it from the split onwards.
  Pango::AttrList attributes = kit::textAttributes(kLarge, 500);
  auto small = Pango::Attribute::create_attr_size(static_cast<int>(kit::kFigureStyle.size * PANGO_SCALE));
  small.set_start_index(split);
  small.set_end_index(end);
  attributes.insert(small);
  auto plain = Pango::Attribute::create_attr_letter_spacing(0);
  plain.set_start_index(split);
  plain.set_end_index(end);
  attributes.insert(plain);
  // The used figure's last letter keeps half of its (negative) letter spacing on its far side.
  const int gap = static_cast<int>(std::lround((kFigureGap - kLarge.letterSpacing() / 2) * PANGO_SCALE));
  // The shape swaps the space's glyph for an empty box `gap` Pango units wide. Its zero height
  // leaves the line's height alone.
  auto space = Pango::Attribute::create_attr_shape({0, 0, 0, 0}, {0, 0, gap, 0});
  space.set_start_index(split);
  space.set_end_index(split + 1);
  attributes.insert(space);
  auto ink = kit::tokenColour(kit::ColorToken::ink, look, 0, split);
  auto muted = kit::tokenColour(kit::ColorToken::inkMuted, look, split, end);
  attributes.insert(ink);
  attributes.insert(muted);
  // The text is plain, and with markup on GTK would parse it for tags.
  if (label.get_use_markup()) label.set_use_markup(false);
  kit::setLabelText(label, text);
  kit::setLabelAttributes(label, attributes);
}

}  // namespace

MemoryPanelView::MemoryPanelView(MemoryPanelModel& model, kit::Shape shape)
    : Glib::ObjectBase("VelmoraMemoryPanelView"),
      model_(model),
      shape_(shape),
      panel_(kit::ColorToken::raised),
      title_("Memory"),
      dot_(kit::ColorToken::ok),
      track_(shape),
      budgetLabel_("Budget"),
      lower_("minus", "Lower budget", kit::ColorToken::ink, stepOptions(shape, "memoryPanel.lowerBudget")),
      raise_("plus", "Raise budget", kit::ColorToken::ink, stepOptions(shape, "memoryPanel.raiseBudget")),
      topDivider_(kit::ColorToken::line),
      header_(),
      itself_(shape),
      bottomDivider_(kit::ColorToken::line),
      offer_(shape, RestOfferRow::Place::panel) {
  set_name("memoryPanel");
  gtk_accessible_update_property(GTK_ACCESSIBLE(gobj()), GTK_ACCESSIBLE_PROPERTY_LABEL, "Memory", -1);
  panel_.stylePanel(shape, kit::Tokens::Radius::radiusLg);
  dot_.cornerRadius = shape == kit::Shape::rounded ? 4 : 0;
  kit::styleLabel(title_, {kit::TypeStyle::Family::system, 15, 20}, 600, kit::ColorToken::ink);
  kit::styleLabel(state_, kit::kBodyStyle, 500, kit::ColorToken::ink);
  kit::styleLabel(resting_, kit::kBodyStyle, 400, kit::ColorToken::inkMuted);
  kit::styleLabel(budgetLabel_, kit::kBodyStyle, 400, kit::ColorToken::ink);
  kit::styleLabel(budgetValue_, kit::kFigureStyle, 500, kit::ColorToken::ink);
  kit::styleLabel(header_, kHeading, 600, kit::ColorToken::inkMuted);
  kit::styleLabel(sum_, kit::kFigureStyle, 500, kit::ColorToken::inkMuted);
  for (Gtk::Label* label :
       std::initializer_list<Gtk::Label*>{&title_, &state_, &figure_, &budgetLabel_, &budgetValue_, &header_, &sum_}) {
    oneLine(*label);
  }
  header_.set_text("AWAKE TABS");
  state_.set_xalign(1);
  sum_.set_xalign(1);
  budgetValue_.set_xalign(0.5);
  resting_.set_wrap(true);
  resting_.set_wrap_mode(Pango::WrapMode::WORD_CHAR);
  resting_.set_xalign(0);
  resting_.set_yalign(0);
  resting_.set_margin_start(2);
  resting_.set_margin_end(2);
  // These parts are either decoration or spoken elsewhere: the panel carries the name "Memory",
  // the budget value says "Budget" itself, and the heading speaks the awake sum.
  for (Gtk::Widget* hidden : std::initializer_list<Gtk::Widget*>{&panel_, &title_, &state_, &dot_, &track_,
                                                                 &budgetLabel_, &sum_, &topDivider_, &bottomDivider_}) {
    kit::hideFromAccessibility(*hidden);
  }
  scroll_.set_policy(Gtk::PolicyType::NEVER, Gtk::PolicyType::AUTOMATIC);
  scroll_.set_has_frame(false);
  scroll_.set_child(list_);
  kit::quietScrollbars(scroll_);
  // The browser's row is in the list from the start, even while hidden, because `syncRows` uses it
  // as the mark that tab rows are inserted before.
  itself_.set_parent(list_);
  list_.layoutChildren = [this](int width) { layoutList(width); };
  // GTK draws children in the order they were attached, so the background panel has to come first
  // to lie behind the rest.
  for (Gtk::Widget* child : std::initializer_list<Gtk::Widget*>{
           &panel_, &title_, &dot_, &state_, &figure_, &track_, &resting_, &budgetLabel_, &lower_, &budgetValue_,
           &raise_, &topDivider_, &header_, &sum_, &scroll_, &bottomDivider_, &offer_}) {
    child->set_parent(*this);
  }
  offer_.onRest = [this] { model_.restOffer(); };
  offer_.onHold = [this](bool holding) { model_.holdsOffer = holding; };
  lower_.onPress = [this] { step(StepDirection::lower); };
  raise_.onPress = [this] { step(StepDirection::raise); };
  // The offer and its divider start hidden to match `hasOffer_`, since `update` touches their
  // visibility only when that flag flips.
  offer_.set_visible(false);
  bottomDivider_.set_visible(false);
  itself_.set_visible(false);
  update();
}

// The tab rows and the browser's row are children of `list_`, so the loop over this widget's own
// children would not reach them. They are detached first, while the list is still alive.
MemoryPanelView::~MemoryPanelView() {
  rows_.forEach([](MemoryPanelRow& row) { row.unparent(); });
  itself_.unparent();
  while (Gtk::Widget* child = get_first_child()) child->unparent();
}

// The budget may return no announcement, and then nothing is spoken. The new figure is not written
// here; it reaches the labels through the next `update`.
void MemoryPanelView::step(StepDirection direction) {
  if (const auto announcement = model_.budget().step(direction)) onAnnounce(*announcement);
}

// Can be run as often as the model changes. Without a reading the dot and the state disappear, the
// figure says "No figure" and the track goes to a share of 0, while the budget controls keep
// working.
void MemoryPanelView::update() {
  const auto& reading = model_.reading.get();
  const kit::Appearance look = kit::appearanceOf(*this);
  dot_.set_visible(reading.has_value());
  state_.set_visible(reading.has_value());
  if (reading) {
    if (dot_.fill != meterColor(reading->state)) {
      dot_.fill = meterColor(reading->state);
      dot_.queue_draw();
    }
    track_.setState(reading->state);
  }
  if (kit::setLabelText(state_, model_.stateText().value_or(""))) queue_allocate();
  const std::string budget = model_.budget().figure.get();
  setFigureText(figure_, reading ? reading->used : "No figure", "/ " + budget, look);
  figure_.setSpoken(model_.spokenFigure());
  // A panel on its way out jumps to the new share instead of starting an animation.
  track_.setShare(reading ? reading->fill : 0, isLeaving() ? kit::Animated::no : kit::animatedFor(*this));

  if (kit::setLabelText(resting_, model_.restingText())) {
    int minimum = 0, natural = 0, ignored = 0;
    // Measures the wrapped sentence at the width it will be given: 360 less 17 on either side is
    // 326, plus 4 for the label's margins. Only a different line count changes the panel's height;
    // otherwise placing the label again is enough.
    resting_.measure(Gtk::Orientation::VERTICAL, 326 + 4, minimum, natural, ignored, ignored);
    const int lines = layout::lineCount(natural);
    if (lines != restingLines_) {
      restingLines_ = lines;
      queue_resize();
    }
    queue_allocate();
  }
  if (kit::setLabelText(budgetValue_, budget)) queue_allocate();
  budgetValue_.setSpoken("Budget " + budget);
  lower_.setEnabled(model_.budget().canLower.get());
  raise_.setEnabled(model_.budget().canRaise.get());

  const auto& awake = model_.awake.get();
  if (kit::setLabelText(sum_, awake.value_or(""))) queue_allocate();
  sum_.set_visible(awake.has_value());
  header_.setSpoken(awake ? "Awake tabs, " + *awake : "Awake tabs");

  syncRows();

  const auto& offer = model_.offer.get();
  offer_.update(offer, model_.freesText(), model_.offerSpoken());
  // The offer adds a band to the panel's height, so its coming or going needs a resize, while a
  // changed offer only updates the row in place.
  if (offer.has_value() != hasOffer_) {
    hasOffer_ = offer.has_value();
    offer_.set_visible(hasOffer_);
    bottomDivider_.set_visible(hasOffer_);
    queue_resize();
  }
  // Every change above asked for layout itself; a sample that changes nothing shown costs none.
}

// Matches the row widgets to the model's rows by tab id, so a tab that stays keeps its widget.
// Whether the browser's own figure exists also decides whether the tab rows show theirs.
void MemoryPanelView::syncRows() {
  const auto& itself = model_.itself.get();
  const bool figures = itself.has_value();
  const bool reordered = rows_.sync(
      model_.rows.get(), [](const MemoryPanelModel::Row& row) { return row.id; },
      [this](const MemoryPanelModel::Row& row) {
        auto view = std::make_unique<MemoryPanelRow>(shape_);
        // The id is copied into the callback because `row` is only a reference to the model's
        // entry, while the button may be pressed long after this call.
        const std::uint64_t id = row.id;
        view->onRest = [this, id] { model_.rest(id); };
        view->insert_before(list_, itself_);
        return view;
      },
      [figures](const MemoryPanelModel::Row& row, MemoryPanelRow& view) { view.update(row, figures); },
      [](MemoryPanelRow& view) { view.unparent(); });
  if (reordered) {
    // Putting each row directly before the browser's row, in order, leaves them sorted: A, then B,
    // then C ends as A, B, C, browser.
    for (auto& [id, view] : rows_.ordered()) view->insert_before(list_, itself_);
    queue_resize();
  }
  if (itself) itself_.showItself(*itself);
  if (figures != showsItself_) {
    showsItself_ = figures;
    queue_resize();
  }
  itself_.set_visible(showsItself_);
  // Rows are 30 high with 2 between them and no gap after the last: three rows take 3 * 32 - 2 =
  // 94. An empty list would give -2, hence the clamp.
  list_.setHeight(std::max(0, rowCount() * 32 - 2));
}

int MemoryPanelView::rowCount() const { return static_cast<int>(rows_.size()) + (showsItself_ ? 1 : 0); }

// `shape_` is stored as well as applied, because `syncRows` builds later rows with it.
void MemoryPanelView::follow(kit::Shape shape) {
  shape_ = shape;
  panel_.stylePanel(shape, kit::Tokens::Radius::radiusLg);
  dot_.cornerRadius = shape == kit::Shape::rounded ? 4 : 0;
  panel_.queue_draw();
  dot_.queue_draw();
  track_.follow(shape);
}

void MemoryPanelView::leaving() { offer_.release(); }

Gtk::SizeRequestMode MemoryPanelView::get_request_mode_vfunc() const { return Gtk::SizeRequestMode::CONSTANT_SIZE; }

void MemoryPanelView::measure_vfunc(Gtk::Orientation orientation, int, int& minimum, int& natural, int& minimumBaseline,
                                    int& naturalBaseline) const {
  if (orientation == Gtk::Orientation::HORIZONTAL) {
    minimum = natural = 360;
  } else {
    // The natural height has room for the whole list, so it scrolls only when the window offers
    // less than that.
    natural = static_cast<int>(layout::panelHeight(restingLines_, hasOffer_, rowCount()));
    // A short window squeezes the list band down to nothing.
    minimum = static_cast<int>(layout::panelHeight(restingLines_, hasOffer_, 0));
  }
  minimumBaseline = naturalBaseline = -1;
}

void MemoryPanelView::size_allocate_vfunc(int width, int height, int) {
  const double w = width, h = height;
  // The content keeps 17 pixels free on either side, so a panel 360 wide has 326 for it.
  const double content = w - 34;
  const double scale = kit::deviceScaleOf(*this);
  const auto frames = layout::panel({w, h}, restingLines_, hasOffer_, rowCount());
  // Centres a label vertically in its band and snaps the top to device pixels. A label 17 high in
  // a band of 20 starts 1.5 below the band's top before snapping. `x` is where the letters should
  // begin, so the label goes 2 further left for its margin.
  const auto band = [scale](Gtk::Widget& label, double x, double top, double bandHeight, double widthWithOutset) {
    const double height = std::ceil(kit::naturalSize(label).height);
    kit::place(label, {x - 2, kit::roundToPixels(top + (bandHeight - height) / 2, scale), widthWithOutset, height});
  };
  kit::place(panel_, {0, 0, w, h});
  band(title_, 17, frames.titleBand, 20, kit::naturalSize(title_).width);
  const double stateWidth = kit::naturalSize(state_).width;
  // Adding 4 makes the letters, not the margin, end at the content's right edge: at width 360 that
  // is 343.
  band(state_, 17 + content - stateWidth + 4, frames.titleBand, 20, stateWidth);
  // Sits 6 pixels left of the state's letters. With a state label 64 wide the letters start at 343
  // - 60 = 283 and the dot spans 269 to 277.
  kit::place(dot_, {17 + content - (stateWidth - 4) - 6 - 8, kit::roundToPixels(frames.titleBand + 6, scale), 8, 8});
  band(figure_, 17, frames.figureBand, 36, content + 4);
  kit::place(track_, {17, frames.trackBand, content, 8});
  kit::place(resting_, {15, frames.restingBand, content + 4, 18.0 * restingLines_});
  band(budgetLabel_, 17, frames.budgetBand, 28, kit::naturalSize(budgetLabel_).width);
  // The budget controls are laid out from the right edge inwards. The value gets at least 68
  // pixels, so the lower button stays put as the figure changes, unless the text outgrows that. At
  // width 360 the raise button is at 315, the value at 243 and the lower button at 211.
  const double raiseX = 17 + content - 28;
  kit::place(raise_, {raiseX, frames.budgetBand, 28, 28});
  const double valueWidth = std::max(68.0, kit::naturalSize(budgetValue_).width - 4);
  const double valueX = raiseX - 4 - valueWidth;
  band(budgetValue_, valueX, frames.budgetBand, 28, valueWidth + 4);
  kit::place(lower_, {valueX - 4 - 28, frames.budgetBand, 28, 28});
  kit::place(topDivider_, {1, frames.topDivider, w - 2, 1});
  band(header_, 17, frames.headingBand, 16, kit::naturalSize(header_).width);
  const double sumWidth = kit::naturalSize(sum_).width;
  band(sum_, 17 + content - sumWidth + 4, frames.headingBand, 16, sumWidth);
  // When the layout gives the list no frame, the scroller is hidden rather than left at its
  // previous place.
  scroll_.set_visible(frames.scroll.has_value());
  if (frames.scroll) kit::place(scroll_, *frames.scroll);
  if (hasOffer_) {
    kit::place(bottomDivider_, {1, frames.bottomDivider, w - 2, 1});
    kit::place(offer_, {17, frames.offerBand, content, 28});
  }
}

// Runs when the list lays out its children. It takes the frames in row order and gives the last
// one to the browser's row, so `layout::panelList` must return a frame for each row that
// `rowCount` includes.
void MemoryPanelView::layoutList(int width) {
  const auto frames = layout::panelList(width, rowCount());
  const auto& rows = rows_.ordered();
  for (std::size_t index = 0; index < rows.size(); ++index) kit::place(*rows[index].second, frames[index]);
  if (showsItself_ && !frames.empty()) kit::place(itself_, frames.back());
}

}  // namespace velmora::memory
