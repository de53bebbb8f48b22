#pragma once

#include <giomm/menumodel.h>
#include <gtkmm/gestureclick.h>
#include <gtkmm/popovermenu.h>
#include <gtkmm/widget.h>

#include <functional>
#include <memory>

#include "shell/history/HistoryModel.hpp"
#include "shell/history/views/HistoryLayout.hpp"
#include "shell/kit/KitClassInit.hpp"
#include "shell/kit/ShapeFollowing.hpp"
#include "shell/kit/TableRowText.hpp"
#include "shell/sidebar/TabTileView.hpp"

namespace velmora::history {

enum class NewTab { no, yes };

// One visit on the history page: time, letter tile, title and host in its day's card. The visits of
// a day draw one card together: the first visit's row its rounded top, the last one's its rounded
// bottom, the rows between its sides, with a hairline under each visit but the last. A click opens
// the visit (Ctrl-click or the middle button in a new tab); a release outside the row opens nothing;
// the secondary button opens its menu. A button to assistive technologies, labelled with the visit's
// spoken label; pressing it opens the visit. The page sets its fields and then `refresh`es it.
class HistoryEntryRowView : private kit::KitClassInit, public Gtk::Widget, public kit::ShapeFollowing {
 public:
  explicit HistoryEntryRowView(kit::Shape shape);
  ~HistoryEntryRowView() override;

  std::function<void(NewTab)> onOpen = [](NewTab) {};
  std::function<Glib::RefPtr<Gio::MenuModel>()> makeMenu = [] { return Glib::RefPtr<Gio::MenuModel>(); };

  // Sets the texts and the tile when any text differs from the shown ones.
  void setText(const HistoryModel::RowText& text);
  // Sets the place in the day and the time column's width when one of them differs.
  void setPlace(bool isFirst, bool isLast, double timeWidth);
  void setChosen(bool chosen);
  void follow(kit::Shape shape) override;
  // Forgets hover and the closures, as a row scrolled out of view and reused for another visit.
  void prepareForReuse();
  // Opens the row's menu pointing at a point of the row (the menu key: its middle).
  void showMenu(double x, double y);

  const HistoryModel::RowText& text() const { return text_; }
  bool isFirst() const { return isFirst_; }
  bool isLast() const { return isLast_; }
  bool isChosen() const { return isChosen_; }
  bool isHovered() const { return isHovered_; }
  kit::Shape shape() const { return shape_; }
  const EntryRowFrames& frames() const { return frames_; }
  const kit::TableRowText& timeLabel() const { return timeLabel_; }
  const kit::TableRowText& titleLabel() const { return titleLabel_; }
  const kit::TableRowText& hostLabel() const { return hostLabel_; }
  const sidebar::TabTileView& tile() const { return tile_; }
  Gtk::PopoverMenu* menu() { return menu_.get(); }

 protected:
  void size_allocate_vfunc(int width, int height, int baseline) override;
  void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override;

 private:
  void released(int button, double x, double y);

  kit::Shape shape_;
  kit::TableRowText timeLabel_;
  sidebar::TabTileView tile_;
  kit::TableRowText titleLabel_;
  kit::TableRowText hostLabel_;
  Glib::RefPtr<Gtk::GestureClick> clicks_;
  std::unique_ptr<Gtk::PopoverMenu> menu_;
  HistoryModel::RowText text_;
  EntryRowFrames frames_;
  bool isFirst_ = false;
  bool isLast_ = false;
  double timeWidth_ = 0;
  bool isHovered_ = false;
  bool isChosen_ = false;
};

}  // namespace velmora::history
