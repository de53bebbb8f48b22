/*
 * Lays out and updates one tab's row in the sidebar list. New content enters through show(), which
 * compares it with what the row already holds and touches the labels, accessibility state and
 * trailing parts that differ. Activity, hover and lifting decide whether the close button is
 * visible, and layoutChildren() then reads that visibility to share the width among title, figure
 * and button. A change of resting state starts a fade over title and tile, painted after the row's
 * own snapshot, so it has to start before those children take their new look.
 */
#include "shell/sidebar/TabRowView.hpp"

#include <algorithm>

#include "shell/kit/ChildPlacement.hpp"
#include "shell/kit/CutOffTooltip.hpp"
#include "shell/kit/LabelStyle.hpp"
#include "shell/sidebar/RowLooks.hpp"

namespace velmora::sidebar {
namespace {

const kit::KitClassInit::Data tabRowClass{GTK_ACCESSIBLE_ROLE_BUTTON, "velmora-tab-row"};
const kit::TypeStyle titleStyle{kit::TypeStyle::Family::system, 13, 18, 400, 0};
const kit::TypeStyle tabFigureStyle{kit::TypeStyle::Family::plexMono, 12, 16, 500, 0};
constexpr double kClose = 22;

}  // namespace

TabRowView::TabRowView(kit::Shape shape)
    : Glib::ObjectBase("VelmoraTabRowView"),
      SidebarRowView("VelmoraTabRowView", tabRowClass, shape),
      tile_(shape),
      figure_(tabFigureStyle, 500, kit::ColorToken::inkMuted, kit::TextLine::Digits::proportional,
              kit::TableRowText::Inset::none),
      closeButton_("xmark", "Close tab", kit::ColorToken::inkMuted,
                   kit::IconButton::Options{shape, 12, false, false, "sidebar.closeTab"}) {
  tile_.set_parent(*this);
  title_.set_parent(*this);
  figure_.set_parent(*this);
  closeButton_.set_parent(*this);
  kit::styleLabel(title_, titleStyle, 400, kit::ColorToken::ink);
  title_.set_ellipsize(Pango::EllipsizeMode::END);
  title_.set_single_line_mode(true);
  title_.set_xalign(0);
  title_.set_name("sidebar.tabTitle");
  // Thirty tabs titled alike can be told apart by hovering them.
  kit::tooltipWhenCutOff(*this, title_);
  figure_.set_visible(false);
  closeButton_.set_visible(false);
  closeButton_.set_size_request(static_cast<int>(kClose), static_cast<int>(kClose));
  // The lambda reads onClose at press time, so an owner may assign the callback after
  // construction.
  closeButton_.onPress = [this] { onClose(); };
}

TabRowView::~TabRowView() {
  // The fade was started with the title and tile, so it stops while both are still attached.
  // Children added with set_parent must be unparented by hand before the widget goes away.
  fade_.stop();
  tile_.unparent();
  title_.unparent();
  figure_.unparent();
  closeButton_.unparent();
}

void TabRowView::show(const TabRowContent& content, bool isActive) {
  if (title_.get_text().raw() != content.title) title_.set_text(content.title);
  // Must come before tile_.update(): it starts the fade while the tile still has its old look.
  setResting(content.isResting);
  tile_.update(content.tile, content.isResting);
  const std::string figureText = content.figure.value_or("");
  figure_.setText(figureText);
  // Each change of an accessible property is sent to assistive technologies; the row is shown again
  // whenever any tab's figure changes, so only what changed is set.
  std::string label = rowLabel(content.title, content.figure);
  if (label != spokenLabel_) {
    setAccessibleLabel(label);
    spokenLabel_ = std::move(label);
  }
  // spokenSelected_ starts empty, which equals neither true nor false, so the first show() reports
  // the state even for an inactive row.
  if (spokenSelected_ != isActive) {
    gtk_accessible_update_state(GTK_ACCESSIBLE(gobj()), GTK_ACCESSIBLE_STATE_SELECTED, isActive ? TRUE : FALSE, -1);
    spokenSelected_ = isActive;
  }
  const bool hasFigure = content.figure.has_value();
  // Everything below depends on these two flags alone; a change of title, tile or figure text has
  // been handled by now.
  if (isActive == isActive_ && hasFigure == hasFigure_) return;
  if (isActive != isActive_) {
    background().shadowToken = isActive && shape_ == kit::Shape::rounded ? &kit::Tokens::smallShadow : nullptr;
    title_.set_name(isActive ? "sidebar.activeTabTitle" : "sidebar.tabTitle");
    background().applyShadows();
  }
  // Stored before the updates below, because updateTrailing() reads isActive_ and the layout reads
  // hasFigure_.
  isActive_ = isActive;
  hasFigure_ = hasFigure;
  figure_.set_visible(hasFigure);
  updateBackground();
  updateTrailing();
}

// Claims the close button's area, so that a press there isn't taken as a press on the row. A
// hidden button claims nothing.
bool TabRowView::refusesPress(double x, double y) {
  if (!closeButton_.get_visible()) return false;
  const auto frame = kit::boundsIn(closeButton_, *this);
  return frame && sidebar::contains(*frame, {x, y});
}

void TabRowView::setResting(bool resting) {
  if (resting == isResting_) return;
  isResting_ = resting;
  // Taken before the title and the tile change; the caller changes the tile right after.
  fade_.start(*this, {&title_, &tile_});
  kit::styleLabel(title_, titleStyle, 400, resting ? kit::ColorToken::inkMuted : kit::ColorToken::ink);
}

void TabRowView::snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) {
  SidebarRowView::snapshot_vfunc(snapshot);
  fade_.draw(snapshot);
}

void TabRowView::refreshLook() {
  updateBackground();
  updateTrailing();
}

void TabRowView::updateTrailing() {
  const bool closeShows =
      showsCloseButton(isLifted() ? Lifted::yes : Lifted::no, isActive_, isHovered() ? Hovered::yes : Hovered::no);
  closeButton_.set_visible(closeShows);
  // The title's and figure's ends depend on the button's visibility, so the row is placed again.
  queue_allocate();
}

void TabRowView::follow(kit::Shape shape) {
  SidebarRowView::follow(shape);
  tile_.follow(shape);
  // An inactive row carries no shadow in either shape; show() sets one when the row becomes
  // active.
  if (isActive_) {
    background().shadowToken = shape == kit::Shape::rounded ? &kit::Tokens::smallShadow : nullptr;
    background().applyShadows();
  }
}

// Works inward from the right edge. At 224 by 30 with the button showing, closeX is 224 - 4 - 22 =
// 198. A 40-wide figure placed before it ends at 194 and starts at 154, and a title ending before
// the figure runs from 36 to 146.
void TabRowView::layoutChildren(double width, double height) {
  kit::place(tile_, {8, (height - 20) / 2, 20, 20});
  const bool closeShows = closeButton_.get_visible();
  const double closeX = width - 4 - kClose;
  if (closeShows) kit::place(closeButton_, {closeX, (height - kClose) / 2, kClose, kClose});
  const auto layout = trailingLayout(hasFigure_, closeShows);
  double figureX = width;
  if (hasFigure_) {
    const kit::Size size = kit::naturalSize(figure_);
    const double end = layout.figure == TrailingLayout::Figure::beforeClose ? closeX - 4 : width - 8;
    figureX = end - size.width;
    kit::place(figure_, {figureX, (height - size.height) / 2, size.width, size.height});
  }
  const double titleX = 8 + 20 + 8;
  const double titleEnd = layout.title == TrailingLayout::Title::beforeFigure  ? figureX - 8
                          : layout.title == TrailingLayout::Title::beforeClose ? closeX - 8
                                                                               : width - 8;
  const double titleHeight = kit::naturalSize(title_).height;
  // In a narrow row the title's end can fall left of its start: at width 40 with nothing trailing,
  // 32 against 36. The width is then held at 0 instead of going negative.
  kit::place(title_, {titleX, (height - titleHeight) / 2, std::max(0.0, titleEnd - titleX), titleHeight});
}

}  // namespace velmora::sidebar
