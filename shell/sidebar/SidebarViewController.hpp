#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "shell/base/Lifetime.hpp"
#include "shell/base/Tracker.hpp"
#include "shell/browser/BrowserModel.hpp"
#include "shell/sidebar/PlainNestHeader.hpp"
#include "shell/sidebar/SidebarMenus.hpp"
#include "shell/sidebar/SidebarNests.hpp"
#include "shell/sidebar/SidebarSlots.hpp"
#include "shell/sidebar/SidebarView.hpp"
#include "shell/sidebar/TabListView.hpp"

namespace velmora::sidebar {

// A window's sidebar: keeps the Nest header and the tab list in step with the window's model and the
// Nests by observation, one redraw per burst of changes, and hands what the user does to the window
// through its callbacks. It decides nothing about tabs, folders or Nests itself; it composes one text,
// the empty list's heading. The window may set or replace the callbacks at any time.
class SidebarViewController {
 public:
  struct Options {
    kit::Shape shape = kit::Shape::rounded;
    // The New tab shortcut as the desktop writes it.
    std::string newTabKeys = "Ctrl+T";
  };

  // `showsFigures` reads the setting that shows each tab's memory in its row.
  SidebarViewController(browser::BrowserModel& model, const SidebarNests& nests, std::function<bool()> showsFigures,
                        Options options);
  ~SidebarViewController();
  SidebarViewController(const SidebarViewController&) = delete;
  SidebarViewController& operator=(const SidebarViewController&) = delete;

  // What the user does in the tab list and the Nest header reaches the window through these. Every
  // one is required: the window sets them when it assembles itself, and `requireCallbacks` names any it
  // left unset. The meter, the rest-offer row and the Downloads row are the memory's and the
  // downloads' own views (`setMeter`, `setDownloads`): their presses reach those features directly.
  std::function<void(browser::TabId)> onSelectTab;
  std::function<void(browser::TabId)> onCloseTab;
  std::function<void()> onNewTab;
  std::function<Glib::RefPtr<Gio::MenuModel>(browser::TabId)> makeTabMenu;
  std::function<void(browser::FolderId)> onToggleFolder;
  std::function<Glib::RefPtr<Gio::MenuModel>(browser::FolderId)> makeFolderMenu;
  std::function<void(const browser::DragItem&, const browser::DropPlace&)> onDrop;
  std::function<void(bool fromKeyboard)> onToggleSwitcher;
  // Throws std::invalid_argument naming the callbacks above that are unset.
  void requireCallbacks() const;

  SidebarView& view() { return view_; }
  TabListView& tabList() { return tabList_; }
  PlainNestHeader& nestHeader() { return header_; }
  // What the items of the tab and folder menus do; the window fills it in.
  SidebarMenuHandlers& menuHandlers() { return *menuHandlers_; }
  // Marks the tab's Nest in the next "Move to Nest" submenu.
  void markNestOfTab(browser::TabId tab, const std::string& nest) { sidebar::markNestOfTab(*actions_, tab, nest); }
  // The action group the menus' items call ("sidebar." actions).
  const Glib::RefPtr<Gio::SimpleActionGroup>& menuActions() const { return actions_; }

  // The Downloads row and the memory meter, each followed by an observation of its own: a change of
  // the downloads never redraws the list or the meter, and a meter reading never redraws the list.
  void setDownloads(DownloadsSlot* downloads);
  void setMeter(MeterSlot* meter);
  bool hasDownloads() const { return downloads_ != nullptr; }
  bool hasMeter() const { return meter_ != nullptr; }
  // Set by the window while its downloads panel is open; a different value redraws the row.
  void setDownloadsPanelOpen(bool open);
  bool isDownloadsPanelOpen() const { return downloadsPanelOpen_; }

  // Starts renaming a folder in place after showing the list once more (so a folder made just before
  // has its row); false while the sidebar is hidden or in no window, or when the folder has no row.
  bool renameFolder(browser::FolderId folder, FolderRowView::OnNamed onNamed);
  // Redraws the list and header now (the observation does this by itself one turn after a change).
  void updateList();
  const std::optional<std::string>& drawnNest() const { return drawnNest_; }
  // How many times the list was drawn (for tests).
  unsigned listDraws() const { return listDraws_; }

 private:
  browser::BrowserModel& model_;
  const SidebarNests& nests_;
  std::function<bool()> showsFigures_;
  SidebarView view_;
  TabListView tabList_;
  PlainNestHeader header_;
  std::shared_ptr<SidebarMenuHandlers> menuHandlers_ = std::make_shared<SidebarMenuHandlers>();
  Glib::RefPtr<Gio::SimpleActionGroup> actions_;
  std::optional<std::string> drawnNest_;
  unsigned listDraws_ = 0;
  base::Lifetime lifetime_;
  std::optional<base::Tracker> listPass_;
  DownloadsSlot* downloads_ = nullptr;
  MeterSlot* meter_ = nullptr;
  bool downloadsPanelOpen_ = false;
  std::optional<base::Tracker> downloadsPass_;
  std::optional<base::Tracker> meterPass_;

  void updateDownloadsRow();
  void updateMeter();
};

}  // namespace velmora::sidebar
