/*
 * Builds the near-budget notice from fills, labels and two buttons, fills them from a
 * BudgetNoticeModel and places them by hand with the frames of layout::notice. The line count kept
 * in lines_ ties the steps together: apply measures the offer line and stores its count,
 * measure_vfunc turns it into the card's height, and size_allocate_vfunc lays the parts out by it.
 * Button focus and the pointer both feed hold_, which reports out through onHold.
 */
#include "shell/memory/views/BudgetNoticeView.hpp"

#include <cmath>

#include "shell/kit/AccessibleHiding.hpp"
#include "shell/kit/ChildPlacement.hpp"
#include "shell/kit/LabelStyle.hpp"
#include "shell/kit/TwoToneText.hpp"
#include "shell/kit/WidgetAppearance.hpp"
#include "shell/memory/views/MemoryLayout.hpp"
#include "shell/memory/views/MeterColors.hpp"
#include "shell/memory/views/OfferHoldPointer.hpp"

namespace velmora::memory {

namespace {

kit::TextButton::Options buttonOptions(kit::TextButton::Style style, kit::Shape shape, const char* identifier) {
  kit::TextButton::Options options;
  options.style = style;
  options.shape = shape;
  options.identifier = identifier;
  return options;
}

}  // namespace

BudgetNoticeView::BudgetNoticeView(kit::Shape shape)
    : Glib::ObjectBase("VelmoraBudgetNoticeView"),
      shape_(shape),
      panel_(kit::ColorToken::raised),
      dot_(kit::ColorToken::warn),
      rest_("", buttonOptions(kit::TextButton::Style::primary, shape, "notice.rest")),
      notNow_("Not now", buttonOptions(kit::TextButton::Style::outlined, shape, "notice.notNow")) {
  set_name("notice");
  panel_.stylePanel(shape, kit::Tokens::Radius::radiusLg);
  dot_.cornerRadius = shape == kit::Shape::rounded ? 4 : 0;
  kit::styleLabel(title_, kit::kBodyStyle, 600, kit::ColorToken::ink);
  kit::styleLabel(figure_, kit::kFigureStyle, 500, kit::ColorToken::ink);
  kit::styleLabel(line_, kit::kBodyStyle, 400, kit::ColorToken::inkMuted);
  kit::styleLabel(frees_, kit::kFigureStyle, 500, kit::ColorToken::inkMuted);
  line_.set_wrap(true);
  line_.set_wrap_mode(Pango::WrapMode::WORD_CHAR);
  frees_.set_ellipsize(Pango::EllipsizeMode::END);
  // GTK counts these margins in a label's measured and allocated size. The frames therefore start
  // 2 to the left of the text: a label placed at 15 shows its text at 17, and one 370 wide leaves
  // 366 for words.
  for (Gtk::Label* label : {&title_, &figure_, &line_, &frees_}) {
    label->set_xalign(0);
    label->set_yalign(0);
    label->set_margin_start(2);
    label->set_margin_end(2);
  }
  // The title is spoken as the card's own accessible label, set in apply, and the amount in frees_
  // is repeated in the text given to the Rest button, so neither label needs to be read out
  // itself.
  for (Gtk::Widget* hidden : std::initializer_list<Gtk::Widget*>{&panel_, &dot_, &title_, &frees_}) {
    kit::hideFromAccessibility(*hidden);
  }
  // GTK draws children in the order they were added unless a widget overrides it, so panel_ comes
  // first to lie beneath the others.
  for (Gtk::Widget* child :
       std::initializer_list<Gtk::Widget*>{&panel_, &dot_, &title_, &figure_, &line_, &rest_, &frees_, &notNow_}) {
    child->set_parent(*this);
  }
  // These look the callback up when it is called. Copying onRest or onNotNow here would keep the
  // empty defaults, since the owner can assign them only after construction.
  rest_.onPress = [this] { onRest(); };
  notNow_.onPress = [this] { onNotNow(); };
  rest_.onFocusChange = [this](bool focused) { hold_.focusChanged(focused); };
  notNow_.onFocusChange = [this](bool focused) { hold_.focusChanged(focused); };
  hold_.onHold = [this](bool holding) { onHold(holding); };
  followPointer(*this, hold_);
}

// Children attached with set_parent must be detached before their parent goes. Each unparent
// removes the first child from the list, so the loop asks for the first one again until none is
// left.
BudgetNoticeView::~BudgetNoticeView() {
  while (Gtk::Widget* child = get_first_child()) child->unparent();
}

void BudgetNoticeView::apply(const BudgetNoticeModel& model) {
  const auto& content = model.content.peek();
  // Without content the card keeps the texts it last showed.
  if (!content) return;
  if (dot_.fill != meterColor(content->state)) {
    dot_.fill = meterColor(content->state);
    dot_.queue_draw();
  }
  const std::string title = model.title();
  if (title_.get_text().raw() != title) {
    title_.set_text(title);
    gtk_accessible_update_property(GTK_ACCESSIBLE(gobj()), GTK_ACCESSIBLE_PROPERTY_LABEL, title.c_str(), -1);
  }
  kit::setTwoToneText(figure_, content->used, " / " + content->budget, kit::kFigureStyle, 500,
                      kit::appearanceOf(*this));
  const std::string line = model.offerLine();
  if (line_.get_text().raw() != line) {
    line_.set_text(line);
    // Measured as height for width at the same 370 at which the line is later placed, so the count
    // matches the wrapping on screen. A natural height of 36 gives 36 / 18 = 2 lines.
    int minimum = 0, natural = 0, ignored = 0;
    line_.measure(Gtk::Orientation::VERTICAL, static_cast<int>(layout::kNoticeLineWidth), minimum, natural, ignored,
                  ignored);
    const int lines = layout::lineCount(natural);
    // The card's size depends on nothing but the line count, so a new text with the same count
    // needs no new size from the parent.
    if (lines != lines_) {
      lines_ = lines;
      queue_resize();
    }
  }
  rest_.setTitle(content->offer.restTitle(), content->offer.restTitle() + ", frees about " + content->offer.frees);
  const std::string frees = "frees ≈ " + content->offer.frees;
  if (frees_.get_text().raw() != frees) frees_.set_text(frees);
  // New texts can change the natural widths of the buttons while the card's size stays the same.
  // The frames come from those widths, so the children must be placed again even without a resize.
  queue_allocate();
}

void BudgetNoticeView::follow(kit::Shape shape) {
  shape_ = shape;
  panel_.stylePanel(shape, kit::Tokens::Radius::radiusLg);
  dot_.cornerRadius = shape == kit::Shape::rounded ? 4 : 0;
  panel_.queue_draw();
  dot_.queue_draw();
}

void BudgetNoticeView::leaving() { hold_.leave(); }

// The offer line wraps at a fixed width, so the height does not depend on the width offered.
Gtk::SizeRequestMode BudgetNoticeView::get_request_mode_vfunc() const { return Gtk::SizeRequestMode::CONSTANT_SIZE; }

void BudgetNoticeView::measure_vfunc(Gtk::Orientation orientation, int, int& minimum, int& natural,
                                     int& minimumBaseline, int& naturalBaseline) const {
  // With two lines this is 400 wide and 2 × 18 + 128 = 164 high. A baseline of -1 tells GTK there
  // is none.
  const kit::Size size = layout::noticeSize(lines_);
  minimum = natural = static_cast<int>(orientation == Gtk::Orientation::HORIZONTAL ? size.width : size.height);
  minimumBaseline = naturalBaseline = -1;
}

void BudgetNoticeView::size_allocate_vfunc(int width, int height, int) {
  layout::NoticeText text;
  text.titleHeight = std::ceil(kit::naturalSize(title_).height);
  text.figureHeight = std::ceil(kit::naturalSize(figure_).height);
  text.freesHeight = std::ceil(kit::naturalSize(frees_).height);
  text.restWidth = kit::naturalSize(rest_).width;
  text.notNowWidth = kit::naturalSize(notNow_).width;
  const auto frames = layout::notice(width, lines_, text, kit::deviceScaleOf(*this));
  kit::place(panel_, {0, 0, static_cast<double>(width), static_cast<double>(height)});
  kit::place(dot_, frames.dot);
  kit::place(title_, frames.title);
  kit::place(figure_, frames.figure);
  // Placed as wide as its line count was measured: 366 points of text inside the label's own inset.
  kit::place(line_, frames.line);
  kit::place(rest_, frames.rest);
  kit::place(notNow_, frames.notNow);
  kit::place(frees_, frames.frees);
}

}  // namespace velmora::memory
