#pragma once

#include <gtkmm/box.h>
#include <gtkmm/eventcontrollerkey.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>

#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "shell/base/Lifetime.hpp"
#include "shell/kit/ShapeFollowing.hpp"
#include "shell/sidebar/DropPlaceholderView.hpp"
#include "shell/sidebar/FolderRowView.hpp"
#include "shell/sidebar/ListDocument.hpp"
#include "shell/sidebar/ListRowInput.hpp"
#include "shell/sidebar/NewTabRowView.hpp"
#include "shell/sidebar/TabDrag.hpp"
#include "shell/sidebar/TabRowView.hpp"

namespace velmora::sidebar {

// The sidebar's scrolling list of pinned tabs, folders and tabs. It turns the rows it is shown into row
// views, reusing each while its id stays on screen; scrolls the active tab's row into view when the
// active tab changes; keeps hover right while rows move; and carries the drag of rows. A drag is an
// in-process gesture: the pressed row hands its pointer to the list, a copy of the row follows it above
// the list, and the list asks its owner where the item may go and hands it the drop.
class TabListView : public Gtk::Widget, public kit::ShapeFollowing {
 public:
  using Places = std::pair<std::vector<velmora_interface::DropTarget>, std::optional<velmora_interface::DropPlace>>;

  // `newTabKeys` is the New tab shortcut as the desktop writes it ("Ctrl+T").
  TabListView(kit::Shape shape, std::string newTabKeys);
  ~TabListView() override;

  std::function<void(std::uint64_t tab)> onSelect = [](std::uint64_t) {};
  std::function<void(std::uint64_t tab)> onClose = [](std::uint64_t) {};
  std::function<void()> onNewTab = [] {};
  std::function<Glib::RefPtr<Gio::MenuModel>(std::uint64_t tab)> makeMenu = [](std::uint64_t) {
    return Glib::RefPtr<Gio::MenuModel>();
  };
  std::function<void(std::uint64_t folder)> onToggleFolder = [](std::uint64_t) {};
  std::function<Glib::RefPtr<Gio::MenuModel>(std::uint64_t folder)> makeFolderMenu = [](std::uint64_t) {
    return Glib::RefPtr<Gio::MenuModel>();
  };
  std::function<Places(const RowItem&)> placesFor = [](const RowItem&) { return Places{}; };
  std::function<void(const RowItem&, const velmora_interface::DropPlace&)> onDrop =
      [](const RowItem&, const velmora_interface::DropPlace&) {};

  void show(const std::vector<ListRowInput>& rows, std::optional<std::uint64_t> activeID,
            const std::string& emptyHeading);
  // Scrolls the folder's row into view and opens its name field; false when the folder has no row.
  bool renameFolder(std::uint64_t folder, FolderRowView::OnNamed onNamed);
  void follow(kit::Shape shape) override;

  // Ends a drag that is still tracking, as cancelled, on the next turn of the main loop.
  void cancelTracking();
  bool isDragging() const { return drag_ != nullptr; }
  bool dragTracks() const { return drag_ && drag_->isTracking; }
  // The lifted copy while a drag runs.
  SidebarRowView* liftedRow() const { return drag_ ? drag_->lifted.get() : nullptr; }
  const TabDrag* dragSession() const { return drag_ ? &drag_->session : nullptr; }

  ListDocument& document() { return document_; }
  Gtk::ScrolledWindow& scroller() { return scroller_; }
  TabRowView* tabRow(std::uint64_t id) const;
  FolderRowView* folderRow(std::uint64_t id) const;
  NewTabRowView& newTabRow() { return newTabRow_; }
  const Gtk::Label& emptyHeading() const { return emptyHeading_; }
  // The drag start of a row, for tests and the rows: the press point in window coordinates.
  void startDrag(const RowItem& item, SidebarRowView& source, Point start);
  void dragMoved(Point windowPoint);
  void dragReleased(Point windowPoint);
  // Scrolls the list by `delta` points, kept within the document.
  void scrollList(double delta);

 protected:
  void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& minimumBaseline,
                     int& naturalBaseline) const override;
  void size_allocate_vfunc(int width, int height, int baseline) override;

 private:
  struct Drag {
    RowItem item;
    TabDrag session;
    SidebarRowView* source = nullptr;
    std::vector<SidebarRowView*> leftOut;
    std::unique_ptr<SidebarRowView> lifted;
    kit::Rect liftedFrame;
    Point grab;
    std::vector<RowKey> rowKeys;
    bool isTracking = true;
    bool awaitsRedraw = false;
    guint scrollTimer = 0;
    Point pointer;
    Glib::RefPtr<Gtk::EventControllerKey> keys;
    Gtk::Widget* keysOn = nullptr;
    // Rows that left the list while they were dragged: kept until the drag ends.
    std::vector<std::unique_ptr<SidebarRowView>> retired;
  };

  std::unique_ptr<TabRowView> makeTabRow(std::uint64_t id);
  std::unique_ptr<FolderRowView> makeFolderRow(std::uint64_t id);
  void wireDrag(SidebarRowView& row, const RowItem& item);
  std::vector<SidebarRowView*> leftOutRows(const RowItem& item) const;
  std::optional<Point> toLocal(Point windowPoint) const;
  std::optional<Point> toDocument(Point windowPoint) const;
  void moveLifted(Point windowPoint);
  void updateTarget(Point windowPoint);
  void updateAutoScroll(Point windowPoint);
  void applyDragLayout(ListDocument::Motion motion = ListDocument::Motion::immediate);
  // Animated when the desktop allows animations.
  ListDocument::Motion motion() const;
  void endDrag();
  void flyLifted(const kit::Rect& to, std::function<void()> done);
  std::optional<kit::Rect> inList(const kit::Rect& documentRect) const;
  void dropLanded();
  void finishDrag();
  void refreshDrag();
  void stopTracking();
  void scrollIntoView(const Gtk::Widget& row);
  void queueHoverRefresh();
  void refreshHover();

  kit::Shape shape_;
  std::string newTabKeys_;
  Gtk::ScrolledWindow scroller_;
  ListDocument document_;
  NewTabRowView newTabRow_;
  DropPlaceholderView placeholder_;
  Gtk::Box emptyState_{Gtk::Orientation::VERTICAL, 2};
  Gtk::Label emptyHeading_;
  Gtk::Label emptyHint_;
  std::unordered_map<std::uint64_t, std::unique_ptr<TabRowView>> rows_;
  std::unordered_map<std::uint64_t, std::unique_ptr<FolderRowView>> folderRows_;
  std::unordered_map<std::uint64_t, TabRowContent> shownTabs_;
  std::unordered_map<std::uint64_t, FolderRowContent> shownFolders_;
  std::vector<RowKey> lastKeys_;
  std::optional<std::uint64_t> shownActiveID_;
  std::unique_ptr<Drag> drag_;
  bool hoverRefreshQueued_ = false;
  sigc::connection activeWatch_;
  base::Lifetime lifetime_;
};

}  // namespace velmora::sidebar
