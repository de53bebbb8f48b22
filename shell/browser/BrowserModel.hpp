#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "shell/base/Lifetime.hpp"
#include "shell/base/Observable.hpp"
#include "shell/base/ObservationPoint.hpp"
#include "shell/base/Task.hpp"
#include "shell/browser/AnswerReasons.hpp"
#include "shell/browser/FileRequest.hpp"
#include "shell/browser/Folder.hpp"
#include "shell/browser/ListTypes.hpp"
#include "shell/browser/PageFactory.hpp"
#include "shell/browser/SidebarRow.hpp"
#include "shell/browser/SiteZoom.hpp"
#include "shell/browser/Tab.hpp"
#include "shell/browser/TabList.hpp"
#include "shell/browser/TabPages.hpp"
#include "shell/storage/LoginGroup.hpp"

namespace velmora::browser {

// Whether closing a tab wakes the tab that comes in front when it rests.
enum class WakeNext { no, yes };
// Where an opened address goes: the active tab, or a new tab unless the active one is blank.
enum class TabChoice { current, newTab };
// Whether the first of several opened tabs becomes the active tab.
enum class Activation { keepsActive, activatesFirst };
enum class FolderState { closed, open };
// Whether ending a pending file request applies to any tab or only the given one.
enum class FileRequestScope { tab, all };

// A window's tabs: one tab list per Nest, the window's pinned copies, the Nest on screen, the
// address field's text and the pages' pending requests. Views follow the observable fields; every
// change a saved session would show ends with `onChange`. Reaches the window only through
// `TabPages`, held weakly. Confined to the main thread.
class BrowserModel {
 public:
  using Row = SidebarRow;

  BrowserModel(std::shared_ptr<TabCounters> counters, std::string nestID);
  ~BrowserModel();
  BrowserModel(const BrowserModel&) = delete;
  BrowserModel& operator=(const BrowserModel&) = delete;

  // ---- Configuration, set by the maker of the window.

  // The window that hosts the pages; set by the window when it takes the model.
  void setPages(std::weak_ptr<TabPages> pages) { pages_ = std::move(pages); }
  std::shared_ptr<TabPages> pages() const { return pages_.lock(); }
  void setPageFactory(std::shared_ptr<PageFactory> factory) { pageFactory_ = std::move(factory); }
  const std::shared_ptr<PageFactory>& pageFactory() const { return pageFactory_; }
  // The login group whose website data a Nest's pages use; shared for every Nest until set.
  std::function<LoginGroup(const std::string& nestID)> loginGroups;
  // The application's per-site zoom levels; none applies 1.0 everywhere. Outlives the model.
  SiteZoom* siteZoom = nullptr;
  // Told after every change a saved session would show.
  std::function<void()> onChange;
  // Tabs whose state the next session write carries; the session writer empties it.
  std::set<TabId> changedTabs;
  // While true, woken tabs wait in `heldWakes` instead of getting a page.
  bool holdsWakes = false;
  const std::vector<TabId>& heldWakes() const { return heldWakes_; }

  TabCounters& counters() { return *counters_; }
  // Spawn the model's asynchronous operations with this, so they never resume after the model.
  const base::Lifetime& lifetime() const { return lifetime_; }
  // A new awake tab without page with a fresh session key (or the given one, for restored tabs).
  TabRef makeTab();
  TabRef makeTab(std::string sessionKey);
  // A new open folder named "New folder", in no list yet.
  Folder makeFolder();

  // ---- Observed fields.

  const std::string& nestID() const { return nestID_.get(); }
  const std::unordered_map<std::string, TabList>& lists() const;
  // The Nest ids of `lists` in the order their lists were made.
  const std::vector<std::string>& listOrder() const { return listOrder_; }
  const std::vector<TabRef>& pinnedCopies() const;
  // Replaces the pinned copies (for restoring a window); tells their observers.
  void setPinnedCopies(std::vector<TabRef> copies);
  const std::string& addressText() const { return addressText_.get(); }
  void setAddressText(std::string text) { addressText_.set(std::move(text)); }
  bool isClosed() const { return isClosed_; }
  // The pending file-field request and the tab it came from.
  const std::optional<std::pair<TabId, std::shared_ptr<FileRequest>>>& fileRequest() const {
    return fileRequest_.get();
  }

  // ---- Lookups.

  // Any list's tab (folders included) or a pinned copy; null when absent.
  TabRef tab(TabId id) const;
  bool isPinnedCopy(TabId id) const;
  // The Nest whose list holds the tab; none for pinned copies and absent ids.
  std::optional<std::string> nestOfTab(TabId id) const;
  // The current list's tabs flattened.
  std::vector<TabRef> tabs() const;
  std::vector<TabRef> tabsInNest(const std::string& nestID) const;
  // The tabs of these Nests' lists, in the given order.
  std::vector<TabRef> tabsInNests(const std::vector<std::string>& nestIDs) const;
  std::optional<TabId> activeTabID() const;
  // The active tab; null without one or when its id names no tab.
  TabRef activeTab() const;
  // The active tab's page; the empty page without one.
  PageState activePage() const;
  std::optional<AddressDisplay> activeAddress() const;
  bool showsEmptyPage() const;
  // Pinned copies, then the core's shown tabs of the current list.
  std::vector<TabId> shownTabIDs() const;
  // The current list, or null when the Nest on screen has none.
  const TabList* currentList() const;
  const TabList* list(const std::string& nestID) const;

  // ---- List changes: each goes through `changeList` and ends with `onChange`.

  void changeList(const std::string& nestID, const std::function<void(TabList&)>& change);
  void setActiveTabInNest(const std::string& nestID, std::optional<TabId> id);
  void appendTab(const std::string& nestID, TabRef tab);
  void insertTabAtTop(const std::string& nestID, TabRef tab);
  void insertTabAfter(const std::string& nestID, TabRef tab, TabId other);
  // At the place; as the first loose entry when there is none or it does not fit this list.
  void insertTabAtPlace(const std::string& nestID, TabRef tab, const std::optional<DropPlace>& place);
  void insertTabAtReopenPlace(const std::string& nestID, TabRef tab, const ReopenPlace& place);
  TabRef removeTab(const std::string& nestID, TabId id);
  void insertFolderAtTop(const std::string& nestID, Folder folder);
  void takeTabOutOfFolder(const std::string& nestID, TabId id, std::size_t folderIndex);
  void setFolderName(const std::string& nestID, FolderId id, std::string name);
  void dissolveFolder(const std::string& nestID, std::size_t index, const Folder& folder);
  void setFolderOpen(const std::string& nestID, FolderId id, FolderState state);

  // ---- Closing, moving, resting in place, switching Nests.

  // Makes a tab (or none) the active tab of the list on screen; the tab leaving the front is
  // stamped; the address text follows.
  void setActiveTab(std::optional<TabId> id);
  // Puts a Nest's list on screen and wakes its active tab when it rests.
  void showNest(const std::string& nestID);
  // Puts a Nest's list on screen without waking anything.
  void switchNest(const std::string& nestID);
  // Starts waking a resting tab (queued while wakes are held).
  void wakeTab(const TabRef& tab);
  // Ends the hold on wakes and makes the pages of the queued tabs that still wait.
  void releaseHeldWakes();
  // Gives the tab the zoom of its site (1.0 without one) and passes it to its page.
  void applySiteZoom(const TabRef& tab, const std::optional<std::string>& site);
  void endFileRequest(std::optional<TabId> id, FileRequestScope scope);
  // Ends what the tab's page asked for: answers dropped, requests refused, dialogs cancelled.
  void endPageRequests(const TabRef& tab);
  // Takes a list tab or pinned copy out of the window; null when absent.
  TabRef closeTab(TabId id, WakeNext wake);
  // Drops a Nest's list, showing `showInstead` first when it is on screen; the closed tab ids.
  std::vector<TabId> removeNest(const std::string& nestID, const std::string& showInstead);
  // Moves a list tab to another Nest's list: none when nothing moved, else whether its page was
  // made again (another login group).
  base::Task<std::optional<bool>> moveTabToNest(TabId id, std::string nestID);
  // Makes the tab's page again from its captured state without changing the active tab.
  base::Task<bool> restTabInPlace(TabId id);
  base::Task<std::vector<TabId>> restTabsInNest(std::string nestID);

  // ---- Opening and loading.

  void load(const Url& url, const TabRef& tab);
  void openAddress(const Url& url, TabChoice choice);
  // A new window's first addresses; the welcome page when there are none.
  void openAddresses(const std::vector<Url>& urls);
  std::vector<TabRef> openTabs(const std::vector<Url>& urls, Activation activation);
  TabRef selectTab(TabId id);
  std::optional<Url> pageURL(TabId id) const;
  // The tabs "Close other tabs" closes for this tab.
  std::vector<TabId> otherTabIDs(TabId id) const;
  TabRef showHistory();
  void openFromHistoryPage(const Url& url, TabChoice choice);

  // ---- Page requests.

  void replyToPermissionRequest(PermissionRequest& request, PermissionAnswer answer, PermissionReason reason,
                                const std::optional<std::vector<PermissionKind>>& kinds = std::nullopt);
  void declinePermissionRequests(const TabRef& tab);
  void replyToDialog(PageDialog& dialog, const PageDialog::Answer& answer, DialogReason reason);
  void cancelDialogs(const TabRef& tab);
  // Answers the tab's pending permission requests from known answers until one must be asked.
  void settlePermissionRequests(const TabRef& tab);
  // The core's site key of an address; none without scheme or host.
  static std::optional<std::string> siteKey(const std::optional<Url>& url);
  // The generation of the tab's page, raised each time its requests end.
  int pageSerial(TabId id) const;

  // ---- Folders.

  // The folders of the list on screen.
  std::vector<Folder> folders() const;
  std::optional<Folder> folder(FolderId id) const;
  std::optional<std::string> nestOfFolder(FolderId id) const;
  std::optional<FolderId> folderOfTab(TabId id) const;
  // Makes a folder at the top of the tab's Nest (or the Nest on screen), with the tab inside.
  FolderId newFolder(std::optional<TabId> tab);
  void moveTabToFolder(TabId tab, FolderId folder);
  void removeFromFolder(TabId tab);
  void renameFolder(FolderId id, const std::string& typed);
  void deleteFolder(FolderId id);

  // ---- Sidebar rows and drags.

  std::vector<Row> rows() const;
  std::vector<DropTarget> dropPlaces(const DragItem& item) const;
  std::optional<DropPlace> currentPlace(const DragItem& item) const;
  // Moves inside the list on screen; false when nothing moved.
  bool moveItem(const DragItem& item, const DropPlace& place);

  // ---- Pinned copies.

  // Not a pinned copy, in a list, with an address that is not a file.
  bool canPin(TabId id) const;

  // ---- The window closes.

  // Marks the model closed and ends every pending request of every tab.
  void close();

 private:
  struct PendingActive;

  void notifyChange();
  LoginGroup loginGroupOfNest(const std::string& nestID) const;
  std::optional<std::string> addressTextOf(const TabRef& tab) const;
  TabList* mutableList(const std::string& nestID);
  std::vector<TabId> pinnedIDs() const;
  void stampLeaving(std::optional<TabId> id);
  TabRef openNewTab(const Url& url, Activation activation);
  void makePage(const TabRef& tab);
  void makeWokenPage(const TabRef& tab);
  std::optional<std::string> nestShowing(TabId id) const;

  std::shared_ptr<TabCounters> counters_;
  std::weak_ptr<TabPages> pages_;
  std::shared_ptr<PageFactory> pageFactory_;

  base::Observable<std::string> nestID_;
  std::unordered_map<std::string, TabList> lists_;
  base::ObservationPoint listsPoint_;
  std::vector<std::string> listOrder_;
  std::vector<TabRef> pinnedCopies_;
  base::ObservationPoint pinnedPoint_;
  base::Observable<std::string> addressText_;
  bool isClosed_ = false;
  std::vector<TabId> heldWakes_;
  std::set<TabId> capturing_;
  std::set<TabId> wakingLoads_;
  std::unordered_map<TabId, int> pageSerials_;
  base::Observable<std::optional<std::pair<TabId, std::shared_ptr<FileRequest>>>> fileRequest_;
  base::Lifetime lifetime_;
};

}  // namespace velmora::browser
