/*
 * Keeps one row widget per download in step with the list and arranges the rows, title, note,
 * empty text and buttons in a floating panel. `reload` copies the list into `items_`, syncs
 * `rows_` with it and queues a resize. Measuring and placing then both work from `shownStates`,
 * which looks up each row's state in `items_`, so they agree on the heights. The layout functions
 * supply the numbers, and `list_` calls back into `layoutList` to place its rows. Presses leave
 * through the panel's callbacks with the download's id; the panel changes no download itself.
 */
#include "shell/downloads/views/DownloadsPanelView.hpp"

#include <algorithm>
#include <cmath>

#include "shell/downloads/DownloadRowFigures.hpp"
#include "shell/downloads/views/DownloadsLayout.hpp"
#include "shell/kit/AccessibleHiding.hpp"
#include "shell/kit/ChildPlacement.hpp"
#include "shell/kit/LabelStyle.hpp"
#include "shell/kit/QuietParts.hpp"
#include "shell/kit/WidgetAppearance.hpp"

namespace velmora::downloads {

namespace {

kit::TextButton::Options buttonOptions(kit::TextButton::Style style, kit::Shape shape, const char* identifier) {
  kit::TextButton::Options options;
  options.style = style;
  options.shape = shape;
  options.identifier = identifier;
  options.fillsOnHover = true;
  return options;
}

// The margins of 2 at each side pair with the layout's label frames, which start 2 early and are 4
// wider: a title frame at 15 puts its text at 17.
void styleOneLine(Gtk::Label& label, const kit::TypeStyle& style, int weight, kit::ColorToken color) {
  kit::styleLabel(label, style, weight, color);
  label.set_single_line_mode(true);
  label.set_xalign(0);
  label.set_margin_start(2);
  label.set_margin_end(2);
}

}  // namespace

DownloadsPanelView::DownloadsPanelView(const Downloads& downloads, kit::Shape shape)
    : Glib::ObjectBase("VelmoraDownloadsPanelView"),
      downloads_(downloads),
      shape_(shape),
      panel_(kit::ColorToken::raised),
      title_("Downloads"),
      empty_("Files you download appear here."),
      lastDivider_(kit::ColorToken::line),
      clear_("Clear list", buttonOptions(kit::TextButton::Style::plain, shape, "downloads.clear")),
      open_("Open Downloads folder", buttonOptions(kit::TextButton::Style::outlined, shape, "downloads.openFolder")) {
  panel_.stylePanel(shape, kit::Tokens::Radius::radiusLg);
  styleOneLine(title_, {kit::TypeStyle::Family::system, 15, 20}, 600, kit::ColorToken::ink);
  styleOneLine(empty_, {kit::TypeStyle::Family::system, 13, 18}, 400, kit::ColorToken::inkMuted);
  styleOneLine(note_, {kit::TypeStyle::Family::system, 12, 16}, 400, kit::ColorToken::inkMuted);
  note_.set_xalign(1);
  note_.set_ellipsize(Pango::EllipsizeMode::END);
  note_.set_visible(false);
  kit::hideFromAccessibility(title_);
  kit::hideFromAccessibility(panel_);
  kit::hideFromAccessibility(lastDivider_);
  gtk_accessible_update_property(GTK_ACCESSIBLE(gobj()), GTK_ACCESSIBLE_PROPERTY_LABEL, "Downloads", -1);
  set_name("downloadsPanel");
  scroll_.set_policy(Gtk::PolicyType::NEVER, Gtk::PolicyType::AUTOMATIC);
  scroll_.set_has_frame(false);
  scroll_.set_overlay_scrolling(true);
  scroll_.set_child(list_);
  kit::quietScrollbars(scroll_);
  // The divider joins the list before any row does, because `reload` inserts rows in front of it
  // and so needs it as a sibling.
  lastDivider_.set_parent(list_);
  list_.layoutChildren = [this](int width) { layoutList(width); };
  // `set_parent` appends, and GTK by default draws siblings in order, so the panel's fill comes
  // first to lie behind the rest.
  for (Gtk::Widget* child :
       std::initializer_list<Gtk::Widget*>{&panel_, &title_, &note_, &empty_, &scroll_, &clear_, &open_}) {
    child->set_parent(*this);
  }
  // The lambda looks up `onClear` at the press, so the owner can set it after construction. The
  // same holds for `onOpenFolder` and the row callbacks.
  clear_.onPress = [this] { onClear(); };
  open_.onPress = [this] { onOpenFolder(); };
  // Comes last, since it uses the list, the divider and the parts whose visibility it sets.
  reload();
}

// Rows and the last divider are children of `list_`, not of the panel, so the loop over the
// panel's own children would not reach them. All are detached here, while the members that own
// them still exist.
DownloadsPanelView::~DownloadsPanelView() {
  rows_.forEach([](DownloadRowView& row) { row.unparent(); });
  lastDivider_.unparent();
  while (Gtk::Widget* child = get_first_child()) child->unparent();
}

void DownloadsPanelView::reload() {
  // The copy holds the states as of this reload, so a layout pass between two reloads sees the
  // same states the rows were last updated with.
  items_ = downloads_.items().get();
  const bool reordered = rows_.sync(
      items_, [](const DownloadItem& item) { return item.id; },
      [this](const DownloadItem& item) {
        auto row = std::make_unique<DownloadRowView>(shape_);
        // The callbacks capture the id by value because `item` is a reference that need not
        // outlive this call.
        const int id = item.id;
        row->onStop = [this, id] { onStop(id); };
        row->onShowInFolder = [this, id] { onShowInFolder(id); };
        row->insert_before(list_, lastDivider_);
        return row;
      },
      [this](const DownloadItem& item, DownloadRowView& row) { row.update(item, statusLine(item), barFraction(item)); },
      [](DownloadRowView& row) { row.unparent(); });
  // Putting each row, in order, directly before the divider rebuilds the sibling order: for A, B,
  // C the list ends as A, B, C, divider. Placement goes by coordinates and would not fix the
  // sibling order, which GTK uses for drawing and, by default, for tab order.
  if (reordered) {
    for (auto& [id, row] : rows_.ordered()) row->insert_before(list_, lastDivider_);
  }
  const bool hasRows = !rows_.empty();
  empty_.set_visible(!hasRows);
  scroll_.set_visible(hasRows);
  clear_.set_visible(hasRows);
  // The height includes the final divider: one running and one finished row give 71 + 59 + 1 =
  // 131. It has to follow the sync, as `shownStates` reads the synced rows.
  list_.setHeight(layout::list(400, shownStates()).list.height);
  queue_resize();
}

void DownloadsPanelView::showNote(const std::string& text) {
  note_.set_text(text);
  note_.set_visible(true);
  // The note does not affect the panel's measured size, so a new allocation is enough to place it.
  queue_allocate();
}

// An id that is not in `items_` counts as finished, which gives it the lower row height.
DownloadState DownloadsPanelView::stateOf(int id) const {
  const auto found = std::find_if(items_.begin(), items_.end(), [id](const DownloadItem& i) { return i.id == id; });
  return found == items_.end() ? DownloadState::finished : found->state;
}

// Follows the order of `rows_`, so entry n belongs to row n. `layoutList` relies on this when it
// pairs rows and frames by index.
std::vector<DownloadState> DownloadsPanelView::shownStates() const {
  std::vector<DownloadState> states;
  for (const auto& [id, row] : rows_.ordered()) states.push_back(stateOf(id));
  return states;
}

double DownloadsPanelView::rowsHeight() const { return layout::rowsHeight(shownStates()); }

// Takes the first row that shows a button: Stop while running, Show in Folder when finished. Rows
// in other states are passed over. Without such a row it is "Clear list" if visible, else the
// folder button.
Gtk::Widget& DownloadsPanelView::firstFocus() {
  for (auto& [id, row] : rows_.ordered()) {
    if (row->state() == DownloadState::running) return row->stopButton();
    if (row->state() == DownloadState::finished) return row->showButton();
  }
  if (clear_.get_visible()) return clear_;
  return open_;
}

void DownloadsPanelView::follow(kit::Shape shape) {
  shape_ = shape;
  panel_.stylePanel(shape, kit::Tokens::Radius::radiusLg);
  panel_.queue_draw();
}

Gtk::SizeRequestMode DownloadsPanelView::get_request_mode_vfunc() const { return Gtk::SizeRequestMode::CONSTANT_SIZE; }

void DownloadsPanelView::measure_vfunc(Gtk::Orientation orientation, int, int& minimum, int& natural,
                                       int& minimumBaseline, int& naturalBaseline) const {
  const kit::Size size = layout::panelSize(rowsHeight());
  if (orientation == Gtk::Orientation::HORIZONTAL) {
    minimum = natural = static_cast<int>(size.width);
  } else {
    // A short window squeezes the panel down to its frame; the list scrolls.
    minimum = 120;
    natural = static_cast<int>(std::ceil(size.height));
  }
  minimumBaseline = naturalBaseline = -1;
}

void DownloadsPanelView::size_allocate_vfunc(int width, int height, int) {
  layout::PanelInput input;
  input.bounds = {static_cast<double>(width), static_cast<double>(height)};
  // Left unset without rows, which makes the layout return a frame for the empty text and none for
  // the scroll area.
  if (!rows_.empty()) input.rowsHeight = rowsHeight();
  input.titleHeight = std::ceil(kit::naturalSize(title_).height);
  input.emptyHeight = std::ceil(kit::naturalSize(empty_).height);
  input.clearWidth = kit::naturalSize(clear_).width;
  input.openWidth = kit::naturalSize(open_).width;
  input.scale = kit::deviceScaleOf(*this);
  // Without a note, `frames.note` stays empty and the title's width is not needed.
  if (note_.get_visible()) {
    const kit::Size note = kit::naturalSize(note_);
    input.note = kit::Size{note.width, std::ceil(note.height)};
    input.titleWidth = kit::naturalSize(title_).width;
  }
  const auto frames = layout::panel(input);
  kit::place(panel_, {0, 0, input.bounds.width, input.bounds.height});
  kit::place(title_, frames.title);
  if (frames.empty) kit::place(empty_, *frames.empty);
  if (frames.scroll) kit::place(scroll_, *frames.scroll);
  kit::place(clear_, frames.clear);
  kit::place(open_, frames.open);
  if (frames.note) kit::place(note_, *frames.note);
}

void DownloadsPanelView::layoutList(int) {
  // Uses the panel's width rather than the list's, because `layout::list` takes off the panel's
  // margins itself. Before the panel has a width, its natural 400 stands in.
  const auto frames = layout::list(get_width() > 0 ? get_width() : 400, shownStates());
  const auto& rows = rows_.ordered();
  for (std::size_t index = 0; index < rows.size(); ++index) kit::place(*rows[index].second, frames.rows[index]);
  kit::place(lastDivider_, frames.lastDivider);
}

}  // namespace velmora::downloads
