#pragma once

#include <gtkmm/widget.h>

#include <functional>
#include <memory>
#include <vector>

#include "shell/connections/ConnectionsRow.hpp"
#include "shell/kit/KitClassInit.hpp"
#include "shell/kit/Shape.hpp"

namespace velmora::connections {

// The Connections list's rows, one under the other across the whole width: text rows as tall as
// their wrapped text and gap, day headings 46 points, entries 59 or 60, and 24 points of room under
// the last. Row views are reused by their kind when new rows come. Nothing in it
// can be selected or focused.
class ConnectionsListView : private kit::KitClassInit, public Gtk::Widget {
 public:
  ConnectionsListView();
  ~ConnectionsListView() override;
  ConnectionsListView(const ConnectionsListView&) = delete;
  ConnectionsListView& operator=(const ConnectionsListView&) = delete;

  // Shows the rows; `timeWidth` is asked for the time column when an entry row is shown.
  void show(const std::vector<ConnectionsRow>& rows, kit::Shape shape, const std::function<double()>& timeWidth);

  std::size_t rowCount() const { return rows_.size(); }
  Gtk::Widget& rowView(std::size_t index) { return *rows_.at(index); }
  // How many row views were made anew (for tests).
  unsigned madeRows() const { return madeRows_; }

 protected:
  Gtk::SizeRequestMode get_request_mode_vfunc() const override { return Gtk::SizeRequestMode::HEIGHT_FOR_WIDTH; }
  void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& minimumBaseline,
                     int& naturalBaseline) const override;
  void size_allocate_vfunc(int width, int height, int baseline) override;

 private:
  int rowHeight(std::size_t index, int width) const;

  std::vector<std::unique_ptr<Gtk::Widget>> rows_;
  unsigned madeRows_ = 0;
};

}  // namespace velmora::connections
