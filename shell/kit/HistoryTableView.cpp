/*
 * Turns the source's row heights into tops_, where entries row and row + 1 bound a row, and from
 * it finds the rows that need widgets. fillView then moves widgets between made_, keyed by row,
 * and spare_, keyed by kind. A scroll fills the view and queues an allocation, in which Document
 * calls back into layoutRows to place the rows. Made or spare, the widgets stay children of the
 * document until the table's destructor takes them out.
 */
#include "shell/kit/HistoryTableView.hpp"

#include <gtkmm/adjustment.h>

#include <algorithm>
#include <cmath>

#include "shell/kit/ChildPlacement.hpp"
#include "shell/kit/QuietParts.hpp"
#include "shell/kit/TableGeometry.hpp"

namespace velmora::kit {

// The scrolled content: as tall as every row and the inset, with the row widgets as its children.
class HistoryTableView::Document : public Gtk::Widget {
 public:
  // Runs while the table is still being constructed, so it may only keep the reference and not
  // call the table.
  explicit Document(HistoryTableView& table) : Glib::ObjectBase("VelmoraTableDocument"), table_(table) {
    quietContainer(*this);
    set_overflow(Gtk::Overflow::HIDDEN);
  }
  ~Document() override {
    while (Gtk::Widget* child = get_first_child()) child->unparent();
  }

 protected:
  void measure_vfunc(Gtk::Orientation orientation, int, int& minimum, int& natural, int& minimumBaseline,
                     int& naturalBaseline) const override {
    minimum = natural =
        orientation == Gtk::Orientation::VERTICAL ? static_cast<int>(std::ceil(table_.contentHeight())) : 0;
    minimumBaseline = naturalBaseline = -1;
  }
  void size_allocate_vfunc(int width, int, int) override { table_.layoutRows(width); }

 private:
  HistoryTableView& table_;
};

HistoryTableView::HistoryTableView(Source& source)
    : Glib::ObjectBase("VelmoraHistoryTableView"), source_(source), document_(std::make_unique<Document>(*this)) {
  set_focusable(false);
  set_can_focus(false);
  scroller_.set_can_focus(false);
  scroller_.set_policy(Gtk::PolicyType::NEVER, Gtk::PolicyType::AUTOMATIC);
  scroller_.set_has_frame(false);
  scroller_.set_overlay_scrolling(true);
  quietScrollbars(scroller_);
  scroller_.set_child(*document_);
  scroller_.set_parent(*this);
  scroller_.get_vadjustment()->signal_value_changed().connect(sigc::track_obj(
      [this] {
        // Widgets for the new position are made first, so that the allocation queued next places
        // them and onScroll can find them through rowWidget.
        fillView();
        document_->queue_allocate();
        onScroll();
      },
      *this));
}

HistoryTableView::~HistoryTableView() {
  // The rows go before the document that holds them.
  dropAll();
  // dropAll has moved the made widgets into spare_, so this one loop unparents them all before
  // clear deletes them.
  for (auto& [kind, widget] : spare_) widget->unparent();
  spare_.clear();
  scroller_.unset_child();
  scroller_.unparent();
}

void HistoryTableView::reloadData() {
  const std::size_t count = source_.numberOfRows();
  std::vector<double> heights(count);
  for (std::size_t row = 0; row < count; ++row) heights[row] = source_.heightOfRow(row);
  tops_ = rowTops(heights);
  // fillView skips rows that already have a widget, so all are dropped here to have the rows in
  // view configured again.
  dropAll();
  document_->queue_resize();
  fillView();
}

void HistoryTableView::noteNumberOfRowsChanged() {
  const std::size_t count = source_.numberOfRows();
  const std::size_t had = numberOfRows();
  // With fewer rows tops_ cannot simply be extended, so everything is read anew. An equal count
  // appends nothing.
  if (count < had) {
    reloadData();
    return;
  }
  std::vector<double> heights;
  for (std::size_t row = had; row < count; ++row) heights.push_back(source_.heightOfRow(row));
  appendRowTops(tops_, heights);
  document_->queue_resize();
  fillView();
}

Gtk::Widget* HistoryTableView::rowWidget(std::size_t row) const {
  const auto found = made_.find(row);
  return found == made_.end() ? nullptr : found->second.widget.get();
}

std::vector<std::size_t> HistoryTableView::madeRows() const {
  std::vector<std::size_t> rows;
  for (const auto& [row, made] : made_) rows.push_back(row);
  return rows;
}

double HistoryTableView::rowHeight(std::size_t row) const {
  // With tops 0, 20 and 50, row 1 is 50 - 20 = 30 high; a row past the end has height 0.
  return row < numberOfRows() ? tops_[row + 1] - tops_[row] : 0;
}

void HistoryTableView::scrollRowToVisible(std::size_t row) {
  if (row >= numberOfRows()) return;
  auto adjustment = scroller_.get_vadjustment();
  // The adjustment learns a grown content height only at the next allocation; a row just added may
  // lie beyond what it knows.
  if (adjustment->get_upper() < contentHeight()) adjustment->set_upper(contentHeight());
  const double offset = revealOffset(visibleTop(), visibleHeight(), tops_[row], tops_[row + 1]);
  // The limit is the last full view: 500 of content in a view 200 high stops at 300, and content
  // shorter than the view stays at 0.
  adjustment->set_value(std::clamp(offset, 0.0, std::max(0.0, contentHeight() - visibleHeight())));
}

void HistoryTableView::scrollToTop() { scroller_.get_vadjustment()->set_value(0); }

double HistoryTableView::visibleTop() const { return scroller_.get_vadjustment()->get_value(); }

double HistoryTableView::visibleHeight() const { return scroller_.get_vadjustment()->get_page_size(); }

// tops_ starts with a single 0, so before the first load the content is just the inset.
double HistoryTableView::contentHeight() const { return tops_.back() + bottomInset_; }

void HistoryTableView::setBottomInset(double inset) {
  if (inset == bottomInset_) return;
  bottomInset_ = inset;
  document_->queue_resize();
}

void HistoryTableView::measure_vfunc(Gtk::Orientation orientation, int, int& minimum, int& natural,
                                     int& minimumBaseline, int& naturalBaseline) const {
  // A minimum of 0 lets the table be squeezed below its content's height and scroll instead.
  minimum = natural = 0;
  if (orientation == Gtk::Orientation::VERTICAL) natural = static_cast<int>(std::ceil(contentHeight()));
  minimumBaseline = naturalBaseline = -1;
}

void HistoryTableView::size_allocate_vfunc(int width, int height, int) {
  int min = 0, nat = 0, minBase = 0, natBase = 0;
  scroller_.measure(Gtk::Orientation::VERTICAL, width, min, nat, minBase, natBase);
  place(scroller_, {0, 0, static_cast<double>(width), static_cast<double>(height)});
}

void HistoryTableView::fillView() {
  const double height = visibleHeight();
  // Rows are made for what shows, none ahead: a scroll makes the rows that come into view in the
  // same turn, before they are drawn, and rows made ahead would only add to what a new list (a
  // search's keystroke) shapes before its first frame.
  // Before the first allocation nothing is in view and nothing is made.
  const RowRange range = height > 0 ? rowsInView(tops_, visibleTop(), height) : RowRange{};
  // Rows out of view give up their widgets before the loop below asks for spares: when the range
  // goes from rows 0 to 9 to rows 1 to 10, row 10 can take the widget of row 0 if their kinds
  // match.
  for (auto it = made_.begin(); it != made_.end();) {
    if (it->first >= range.first && it->first < range.end) {
      ++it;
      continue;
    }
    // A spare stays a child of the document but is unmapped, so reuse only has to make it visible
    // again.
    it->second.widget->set_child_visible(false);
    spare_.emplace(it->second.kind, std::move(it->second.widget));
    it = made_.erase(it);
  }
  for (std::size_t row = range.first; row < range.end; ++row) {
    if (made_.contains(row)) continue;
    const int kind = source_.kindOfRow(row);
    auto widget = takeSpare(kind);
    if (!widget) {
      widget = source_.makeRow(kind);
      widget->set_parent(*document_);
    }
    widget->set_child_visible(true);
    // A reused widget still holds its former row's contents until this call.
    source_.configureRow(*widget, row);
    made_.emplace(row, Made{kind, std::move(widget)});
  }
}

void HistoryTableView::layoutRows(int width) {
  width_ = width;
  // The allocation may come with a new visible height, so missing rows are made before the rows
  // are placed.
  fillView();
  for (auto& [row, made] : made_) {
    int min = 0, nat = 0, minBase = 0, natBase = 0;
    made.widget->measure(Gtk::Orientation::VERTICAL, width, min, nat, minBase, natBase);
    place(*made.widget, {0, tops_[row], static_cast<double>(width), tops_[row + 1] - tops_[row]});
  }
}

void HistoryTableView::dropAll() {
  for (auto& [row, made] : made_) {
    made.widget->set_child_visible(false);
    spare_.emplace(made.kind, std::move(made.widget));
  }
  made_.clear();
}

std::unique_ptr<Gtk::Widget> HistoryTableView::takeSpare(int kind) {
  const auto found = spare_.find(kind);
  if (found == spare_.end()) return nullptr;
  // Moved out before the erase, which would otherwise delete the widget with its entry.
  auto widget = std::move(found->second);
  spare_.erase(found);
  return widget;
}

}  // namespace velmora::kit
