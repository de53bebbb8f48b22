#pragma once

#include <gtkmm/widget.h>

#include <optional>

#include "shell/connections/ConnectionsRow.hpp"
#include "shell/connections/views/ConnectionsLayout.hpp"
#include "shell/kit/KitClassInit.hpp"
#include "shell/kit/QuietLabel.hpp"
#include "shell/kit/ShapeFollowing.hpp"

namespace velmora::connections {

// One connection in the Connections list: its slice of the day's card (only the day's first entry
// shows the rounded top, only its last the rounded bottom), the time, what connected and to which
// host, a dot in the outcome's tone and the outcome at the right edge, and the core's line under the
// name. The outcome's detail is its tooltip. The row is what assistive technologies read.
class ConnectionEntryRowView : private kit::KitClassInit, public Gtk::Widget, public kit::ShapeFollowing {
 public:
  explicit ConnectionEntryRowView(kit::Shape shape);
  ~ConnectionEntryRowView() override;
  ConnectionEntryRowView(const ConnectionEntryRowView&) = delete;
  ConnectionEntryRowView& operator=(const ConnectionEntryRowView&) = delete;

  // Sets the texts only when the entry changed; always takes the flags and the time column's width.
  void update(const ConnectionsEntry& entry, bool isFirst, bool isLast, double timeWidth);
  void follow(kit::Shape shape) override;

  kit::Shape shape() const { return shape_; }
  const std::optional<ConnectionsEntry>& entry() const { return entry_; }
  bool isFirst() const { return isFirst_; }
  bool isLast() const { return isLast_; }
  // Where the parts went at the last layout.
  const EntryRowFrames& frames() const { return frames_; }
  Gtk::Label& timeLabel() { return time_; }
  Gtk::Label& nameLabel() { return name_; }
  Gtk::Label& hostLabel() { return host_; }
  Gtk::Label& outcomeLabel() { return outcome_; }
  Gtk::Label& lineLabel() { return line_; }

 protected:
  void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& minimumBaseline,
                     int& naturalBaseline) const override;
  void size_allocate_vfunc(int width, int height, int baseline) override;
  void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override;

 private:
  kit::Shape shape_;
  kit::QuietLabel time_;
  kit::QuietLabel name_;
  kit::QuietLabel host_;
  kit::QuietLabel outcome_;
  kit::QuietLabel line_;
  std::optional<ConnectionsEntry> entry_;
  bool isFirst_ = false;
  bool isLast_ = false;
  double timeWidth_ = 0;
  EntryRowFrames frames_;
};

}  // namespace velmora::connections
