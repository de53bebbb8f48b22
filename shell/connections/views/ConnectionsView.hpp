#pragma once

#include <gtkmm/scrolledwindow.h>

#include <optional>
#include <vector>

#include "shell/base/Tracker.hpp"
#include "shell/connections/ConnectionsModel.hpp"
#include "shell/connections/views/ConnectionsListView.hpp"
#include "shell/kit/KitClassInit.hpp"
#include "shell/kit/ShapeFollowing.hpp"

namespace velmora::connections {

// The Connections window's content: the list of the model's rows in a scroller that shows its
// vertical bar only when needed. It shows the model's rows as they change, reloading the list only
// when they differ from the ones shown.
class ConnectionsView : private kit::KitClassInit, public Gtk::Widget, public kit::ShapeFollowing {
 public:
  ConnectionsView(ConnectionsModel& model, kit::Shape shape);
  ~ConnectionsView() override;
  ConnectionsView(const ConnectionsView&) = delete;
  ConnectionsView& operator=(const ConnectionsView&) = delete;

  void follow(kit::Shape shape) override { shape_ = shape; }

  const std::vector<ConnectionsRow>& shownRows() const { return shownRows_; }
  ConnectionsListView& list() { return list_; }
  Gtk::ScrolledWindow& scroller() { return scroller_; }
  // The time column's width, measured once from the model's sample times.
  double timeWidth();

 protected:
  void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& minimumBaseline,
                     int& naturalBaseline) const override;
  void size_allocate_vfunc(int width, int height, int baseline) override;

 private:
  void showRows();

  ConnectionsModel& model_;
  kit::Shape shape_;
  Gtk::ScrolledWindow scroller_;
  ConnectionsListView list_;
  std::vector<ConnectionsRow> shownRows_;
  std::optional<double> timeWidth_;
  bool loaded_ = false;
  std::optional<base::Tracker> follower_;
};

}  // namespace velmora::connections
