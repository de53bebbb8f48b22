#pragma once

#include <gtkmm/scrolledwindow.h>
#include <gtkmm/widget.h>

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace velmora::kit {

// A one-column scrolling table of rows whose heights the source knows (history, site data). Row
// widgets are made only for the rows in view; a widget whose row scrolls
// away is kept for reuse by a row of the same kind. The table never takes keyboard focus and never
// selects: its owner draws a chosen row through the row widgets and keeps focus in a field of its
// own. Rows lie one under another from the top, then an empty stretch of `bottomInset` points.
class HistoryTableView : public Gtk::Widget {
 public:
  class Source {
   public:
    virtual std::size_t numberOfRows() const = 0;
    virtual double heightOfRow(std::size_t row) const = 0;
    // Rows of one kind share reused widgets.
    virtual int kindOfRow(std::size_t row) const = 0;
    virtual std::unique_ptr<Gtk::Widget> makeRow(int kind) = 0;
    // Sets a new or reused widget up for the row.
    virtual void configureRow(Gtk::Widget& widget, std::size_t row) = 0;

   protected:
    ~Source() = default;
  };

  explicit HistoryTableView(Source& source);
  ~HistoryTableView() override;

  // Reads every row again (count, heights, kinds, contents); the scroll position stays where it can.
  void reloadData();
  // Rows were added after the last one: the rows shown, their widgets and the scroll position stay.
  void noteNumberOfRowsChanged();

  std::size_t numberOfRows() const { return tops_.empty() ? 0 : tops_.size() - 1; }
  // The row's widget while the row has one (it is in or near view); none otherwise: never made for this.
  Gtk::Widget* rowWidget(std::size_t row) const;
  // The rows that have widgets now, in order.
  std::vector<std::size_t> madeRows() const;
  // The row's height in the table's content.
  double rowHeight(std::size_t row) const;
  // Scrolls as little as needed to show the row.
  void scrollRowToVisible(std::size_t row);
  void scrollToTop();
  // The visible stretch: its top in the content and its height.
  double visibleTop() const;
  double visibleHeight() const;
  // The content's height: every row and the bottom inset.
  double contentHeight() const;

  void setBottomInset(double inset);
  // After every change of the scroll position.
  std::function<void()> onScroll = [] {};

  Gtk::ScrolledWindow& scroller() { return scroller_; }

 protected:
  void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& minimumBaseline,
                     int& naturalBaseline) const override;
  void size_allocate_vfunc(int width, int height, int baseline) override;

 private:
  class Document;
  struct Made {
    int kind = 0;
    std::unique_ptr<Gtk::Widget> widget;
  };

  // Makes or reuses widgets for the rows in and around view, lets go of the others.
  void fillView();
  void layoutRows(int width);
  void dropAll();
  std::unique_ptr<Gtk::Widget> takeSpare(int kind);

  Source& source_;
  Gtk::ScrolledWindow scroller_;
  std::unique_ptr<Document> document_;
  std::vector<double> tops_{0};
  std::map<std::size_t, Made> made_;
  std::multimap<int, std::unique_ptr<Gtk::Widget>> spare_;
  double bottomInset_ = 0;
  int width_ = 0;
};

}  // namespace velmora::kit
