/*
 * Draws the sidebar row that toggles the downloads panel and keeps its background in step with
 * open, hover and shape. `update` brings in the figure, the spoken label and the open state. Each
 * change of open state, hover or shape ends in `updateBackground`, which derives the whole look
 * afresh instead of adjusting it. The press handling and the focus ring come from `PanelToggle`;
 * this class places the children and draws them beneath the ring.
 */
#include "shell/downloads/views/DownloadsRowView.hpp"

#include <gtkmm/snapshot.h>

#include <cmath>

#include "shell/kit/AccessibleHiding.hpp"
#include "shell/kit/ChildPlacement.hpp"
#include "shell/kit/IconButton.hpp"
#include "shell/kit/LabelStyle.hpp"

namespace velmora::downloads {

namespace {

const kit::KitClassInit::Data kRowClass{GTK_ACCESSIBLE_ROLE_BUTTON, "downloadsrow", true};

}  // namespace

DownloadsRowView::DownloadsRowView(kit::Shape shape)
    : Glib::ObjectBase("VelmoraDownloadsRowView"),
      kit::KitClassInit(kRowClass),
      kit::PanelToggle(shape),
      background_(kit::ColorToken::ground),
      title_("Downloads") {
  set_name("sidebar.downloads");
  symbol_.set_from_icon_name(kit::symbolIconName("arrow.down.to.line"));
  symbol_.set_pixel_size(16);
  symbol_.add_css_class(kit::tokenClass(kit::ColorToken::inkMuted));
  kit::styleLabel(title_, kit::kBodyStyle, 400, kit::ColorToken::ink);
  title_.set_single_line_mode(true);
  title_.set_ellipsize(Pango::EllipsizeMode::END);
  title_.set_xalign(0);
  kit::styleLabel(figure_, kit::kBodyStyle, 400, kit::ColorToken::inkMuted, kit::TextLine::Digits::tabular);
  figure_.set_single_line_mode(true);
  figure_.set_xalign(1);
  // Hidden until `update` brings a figure.
  figure_.set_visible(false);
  for (Gtk::Widget* child : std::initializer_list<Gtk::Widget*>{&background_, &symbol_, &title_, &figure_}) {
    // The parts are hidden from assistive technologies because the row speaks for them with one
    // label, `spoken_`.
    kit::hideFromAccessibility(*child);
    child->set_parent(*this);
  }
  setAccessibleLabel(spoken_);
  updateBackground();
}

// The children are members, so they are detached before their own destructors run.
DownloadsRowView::~DownloadsRowView() {
  while (Gtk::Widget* child = get_first_child()) child->unparent();
}

// Text and label are touched only when they differ, so repeated progress updates with the same
// values cause no new layout or accessibility change. A missing figure becomes empty text and
// hides the label.
void DownloadsRowView::update(const std::optional<std::string>& figure, const std::string& spoken, bool open) {
  const std::string text = figure.value_or("");
  if (figure_.get_text().raw() != text) {
    figure_.set_text(text);
    // The title's width depends on the figure's, so new text needs a new allocation even though
    // the row's own size stays the same.
    queue_allocate();
  }
  figure_.set_visible(figure.has_value());
  if (spoken != spoken_) {
    spoken_ = spoken;
    setAccessibleLabel(spoken_);
  }
  if (setOpen(open)) updateBackground();
}

double DownloadsRowView::cornerRadius() const { return shape_ == kit::Shape::rounded ? 6 : 0; }

void DownloadsRowView::follow(kit::Shape shape) {
  // The base class goes first: `shape_` is not set here, and `updateBackground` reads it for the
  // corners and the shadow.
  PanelToggle::follow(shape);
  updateBackground();
}

void DownloadsRowView::onHoverChanged() { updateBackground(); }

// Open wins over hover: an open row is filled with `raised`, a row that is only hovered with
// `ground`, and otherwise the background is hidden. The shadow needs both an open row and the
// rounded shape.
void DownloadsRowView::updateBackground() {
  background_.cornerRadius = cornerRadius();
  background_.fill = isOpen() ? kit::ColorToken::raised : kit::ColorToken::ground;
  background_.set_visible(isOpen() || isHovered_);
  background_.shadowToken = isOpen() && shape_ == kit::Shape::rounded ? &kit::Tokens::smallShadow : nullptr;
  background_.applyShadows();
  background_.queue_draw();
}

// Asks for no width, so the sidebar decides it, and for a fixed height of 30.
void DownloadsRowView::measure_vfunc(Gtk::Orientation orientation, int, int& minimum, int& natural,
                                     int& minimumBaseline, int& naturalBaseline) const {
  minimum = 0;
  natural = orientation == Gtk::Orientation::VERTICAL ? 30 : 0;
  if (orientation == Gtk::Orientation::VERTICAL) minimum = 30;
  minimumBaseline = naturalBaseline = -1;
}

void DownloadsRowView::size_allocate_vfunc(int width, int height, int baseline) {
  PanelToggle::size_allocate_vfunc(width, height, baseline);
  const double w = width, h = height;
  kit::place(background_, {0, 0, w, h});
  kit::place(symbol_, {8, std::round((h - 20) / 2), 20, 20});
  // The title ends 8 before the figure, or before the right padding without one. In a row 200
  // wide, a figure 30 wide starts at 162 and leaves the title 162 - 8 - 36 = 118; without it the
  // title gets 148. Too narrow a row gives 0, not a negative width.
  double figureLeft = w - 8;
  if (figure_.get_visible()) {
    const kit::Size size = kit::naturalSize(figure_);
    figureLeft = w - 8 - size.width;
    kit::place(figure_, {figureLeft, std::round((h - size.height) / 2), size.width, size.height});
  }
  const double titleHeight = kit::naturalSize(title_).height;
  kit::place(title_, {36, std::round((h - titleHeight) / 2), std::max(0.0, figureLeft - 8 - 36), titleHeight});
}

void DownloadsRowView::snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) {
  for (Gtk::Widget* child = get_first_child(); child; child = child->get_next_sibling())
    snapshot_child(*child, snapshot);
  // Drawn after the children so that the background does not cover it.
  snapshotRing(snapshot);
}

}  // namespace velmora::downloads
