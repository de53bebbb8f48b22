/*
 * Shows one download as a row: a document symbol on a tile, the name, a progress bar, a status
 * line and a button that fits the state. The owner calls update with the item and its ready-made
 * figures; update changes the children, and the row's state then decides visibility, height,
 * placement and the accessible parts. Those places test the same states and must be changed
 * together.
 */
#include "shell/downloads/views/DownloadRowView.hpp"

#include <cmath>

#include "shell/downloads/views/DownloadsLayout.hpp"
#include "shell/kit/AccessibleHiding.hpp"
#include "shell/kit/ChildPlacement.hpp"
#include "shell/kit/LabelStyle.hpp"
#include "shell/kit/QuietParts.hpp"
#include "shell/kit/WidgetAppearance.hpp"

namespace velmora::downloads {

namespace {

// The ellipsis lets a long name or status shrink to the width that the row gives it, instead of
// asking for more.
void styleLine(Gtk::Label& label, int weight, kit::ColorToken color, kit::TextLine::Digits digits) {
  kit::styleLabel(label, kit::kBodyStyle, weight, color, digits);
  label.set_single_line_mode(true);
  label.set_xalign(0);
  label.set_ellipsize(Pango::EllipsizeMode::END);
  label.set_margin_start(2);
  label.set_margin_end(2);
}

kit::TextButton::Options showOptions(kit::Shape shape) {
  kit::TextButton::Options options;
  options.style = kit::TextButton::Style::outlined;
  options.shape = shape;
  options.identifier = "downloads.showInFolder";
  options.fillsOnHover = true;
  return options;
}

}  // namespace

DownloadRowView::DownloadRowView(kit::Shape shape)
    : Glib::ObjectBase("VelmoraDownloadRowView"),
      divider_(kit::ColorToken::line),
      tile_(kit::ColorToken::sidebar),
      bar_(shape),
      stop_("xmark", "Stop download", kit::ColorToken::inkMuted, {shape, 12, false, true, "downloads.stop"}),
      show_("Show in Folder", showOptions(shape)) {
  kit::quietContainer(*this);
  tile_.cornerRadius = shape == kit::Shape::rounded ? 6 : 0;
  symbol_.set_from_icon_name(kit::symbolIconName("doc"));
  symbol_.set_pixel_size(16);
  symbol_.add_css_class(kit::tokenClass(kit::ColorToken::inkMuted));
  styleLine(name_, 500, kit::ColorToken::ink, kit::TextLine::Digits::proportional);
  // Tabular digits have equal widths, so the line does not jitter while the byte count runs.
  styleLine(line_, 400, kit::ColorToken::inkMuted, kit::TextLine::Digits::tabular);
  for (Gtk::Widget* decoration : std::initializer_list<Gtk::Widget*>{&divider_, &tile_, &symbol_}) {
    kit::hideFromAccessibility(*decoration);
  }
  // GTK paints children in this order, so the symbol has to come after the tile that it stands on.
  for (Gtk::Widget* child :
       std::initializer_list<Gtk::Widget*>{&divider_, &tile_, &symbol_, &name_, &bar_, &line_, &stop_, &show_}) {
    child->set_parent(*this);
  }
  // The lambdas look up onStop and onShowInFolder when pressed, so the owner can set them after
  // the row is built.
  stop_.onPress = [this] { onStop(); };
  show_.onPress = [this] { onShowInFolder(); };
}

// The children were attached with set_parent, so the row must detach them itself; GTK expects a
// widget to have none left when it is finalized.
DownloadRowView::~DownloadRowView() {
  while (Gtk::Widget* child = get_first_child()) child->unparent();
}

// Runs for every progress report, so texts are compared first and the layout is touched only when
// something changed.
void DownloadRowView::update(const DownloadItem& item, const std::string& line, std::optional<double> fraction) {
  if (name_.get_text().raw() != item.name) {
    name_.set_text(item.name);
    queue_allocate();
  }
  if (line_.get_text().raw() != line) line_.set_text(line);
  bar_.update(fraction, item.name);
  show_.setTitle("Show in Folder", "Show " + item.name + " in Folder");
  // applied_ lets the first call through even when the item's state equals the initial state_;
  // otherwise the visibility of the bar and buttons would never be set.
  if (applied_ && item.state == state_) return;
  applied_ = true;
  state_ = item.state;
  const bool running = state_ == DownloadState::running;
  bar_.set_visible(running);
  stop_.set_visible(running);
  show_.set_visible(state_ == DownloadState::finished);
  // The row's height depends on the state, so a new allocation alone would not be enough.
  queue_resize();
}

void DownloadRowView::follow(kit::Shape shape) {
  tile_.cornerRadius = shape == kit::Shape::rounded ? 6 : 0;
  tile_.queue_draw();
  bar_.follow(shape);
}

// The order is the reading order. The bar and the buttons are listed under the same states in
// which update makes them visible, so a hidden part is not offered.
std::vector<Gtk::Widget*> DownloadRowView::accessibilityParts() {
  std::vector<Gtk::Widget*> parts{&name_};
  if (state_ == DownloadState::running) parts.push_back(&bar_);
  parts.push_back(&line_);
  if (state_ == DownloadState::running) parts.push_back(&stop_);
  if (state_ == DownloadState::finished) parts.push_back(&show_);
  return parts;
}

// The height follows from the state and not from the width, so GTK can measure each direction on
// its own.
Gtk::SizeRequestMode DownloadRowView::get_request_mode_vfunc() const { return Gtk::SizeRequestMode::CONSTANT_SIZE; }

void DownloadRowView::measure_vfunc(Gtk::Orientation orientation, int, int& minimum, int& natural, int& minimumBaseline,
                                    int& naturalBaseline) const {
  minimum = 0;
  // The row asks for no width and takes what its parent gives.
  natural = orientation == Gtk::Orientation::VERTICAL ? static_cast<int>(layout::rowHeight(state_)) : 0;
  minimumBaseline = naturalBaseline = -1;
}

void DownloadRowView::size_allocate_vfunc(int width, int height, int) {
  // The stop button has a fixed 24 by 24 size, while the folder button is measured because its
  // width depends on its title. In the other states the layout gets no button.
  std::optional<kit::Size> button;
  if (state_ == DownloadState::running) button = kit::Size{24, 24};
  if (state_ == DownloadState::finished) button = kit::naturalSize(show_);
  const auto frames = layout::row({static_cast<double>(width), static_cast<double>(height)}, state_, button,
                                  std::ceil(kit::naturalSize(name_).height), std::ceil(kit::naturalSize(line_).height),
                                  kit::deviceScaleOf(*this));
  kit::place(divider_, frames.divider);
  kit::place(tile_, frames.tile);
  kit::place(symbol_, frames.symbol);
  kit::place(name_, frames.name);
  kit::place(line_, frames.line);
  // The layout answers a bar frame only for some states; without one the bar is left unplaced.
  if (frames.bar) kit::place(bar_, *frames.bar);
  if (state_ == DownloadState::running && frames.button) kit::place(stop_, *frames.button);
  if (state_ == DownloadState::finished && frames.button) kit::place(show_, *frames.button);
}

}  // namespace velmora::downloads
