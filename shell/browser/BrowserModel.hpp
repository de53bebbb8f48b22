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

#include "interface/types/ImportRecords.hpp"
#include "interface/types/PageRecords.hpp"
#include "shell/base/Clock.hpp"
#include "shell/base/Lifetime.hpp"
#include "shell/base/Observable.hpp"
#include "shell/base/ObservationPoint.hpp"
#include "shell/base/Task.hpp"
#include "shell/browser/ContentRules.hpp"
#include "shell/browser/Folder.hpp"
#include "shell/browser/ListTypes.hpp"
#include "shell/browser/PageFactory.hpp"
#include "shell/browser/PageFailure.hpp"
#include "shell/browser/PinnedTab.hpp"
#include "shell/browser/SessionChange.hpp"
#include "shell/browser/SidebarRow.hpp"
#include "shell/browser/SiteZoom.hpp"
#include "shell/browser/Tab.hpp"
#include "shell/browser/TabList.hpp"
#include "shell/browser/TabPages.hpp"
#include "shell/browser/TabRequests.hpp"
#include "shell/browser/VisitRecording.hpp"
#include "shell/storage/LoginGroup.hpp"
#include "shell/storage/StorageTime.hpp"

namespace velmora::browser {

// Whether closing a tab wakes the tab that comes in front when it rests.
enum class WakeNext { no, yes };
// Where an opened address goes: the active tab, or a new tab unless the active one is blank.
enum class TabChoice { current, newTab };
// Whether the first of several opened tabs becomes the active tab.
enum class Activation { keepsActive, activatesFirst };
enum class FolderState { closed, open };
// Whether a rest goes ahead when the tab is in front by the time its state is taken (the rest
// offers ask `unlessActive`).
enum class RestWhen { always, unlessActive };
// Where a tab opened from a link goes: in front when its opener is, or behind.
enum class OpenedPlacement { front, background };
using ZoomDirection = velmora_interface::ZoomDirection;

// A window's tabs: one tab list per Nest, the window's pinned copies, the Nest on screen, the
// address field's text and, in `requests`, the pages' pending requests. Views follow the
// observable fields; every change a saved session would show ends with `onChange`. Reaches the
// window only through `TabPages`, held weakly. Confined to the main thread.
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
  // The content-blocking rule lists; new pages and first loads wait until they settle. Settled
  // from the start until set.
  void setContentRules(std::shared_ptr<ContentRules> rules);
  // Where the addresses and titles the tabs' pages settle on are recorded (history); none: nothing
  // is recorded. Outlives the model.
  void setVisitRecording(VisitRecording* visits) { visits_ = visits; }
  // The wall clock for stored zoom levels.
  std::function<StorageDate()> now = [] { return std::chrono::system_clock::now(); };
  const std::shared_ptr<PageFactory>& pageFactory() const { return pageFactory_; }
  // The login group whose website data a Nest's pages use; shared for every Nest until set.
  std::function<LoginGroup(const std::string& nestID)> loginGroups;
  // The application's per-site zoom levels; none applies 1.0 everywhere. Outlives the model.
  SiteZoom* siteZoom = nullptr;
  // Told after every change a saved session would show, with its kind.
  std::function<void(SessionChange)> onChange;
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
  void setAddressText(std::string text);
  bool isClosed() const { return isClosed_; }
  // What the tabs' pages ask of the user, queued per tab.
  TabRequests& requests() { return requests_; }
  const TabRequests& requests() const { return requests_; }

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
  // Every tab of the window: the pinned copies, then each Nest's list in `listOrder`.
  std::vector<TabRef> allTabs() const;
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
  // A new window's first addresses, as `openTabs` opens them; the welcome page when there are none.
  void openAddresses(const std::vector<Url>& urls);
  // Addresses handed over by other programs, each in a new tab. Every page is a web process of its
  // own, and a hundred of them starting at once starve each other until none loads: the tab in
  // front starts at once, the tabs behind it at most `kStartingPages` at a time. A tab waiting for
  // its turn shows its address and starts when a starting page stops starting (it commits, fails,
  // stops loading without either, rests, loses its web process or closes), or when it comes to
  // the front by any way. The tab's commands take it by the address it waits to load.
  std::vector<TabRef> openTabs(const std::vector<Url>& urls, Activation activation);
  static constexpr std::size_t kStartingPages = 4;
  // The tabs behind that wait for their turn to start, in order.
  std::vector<TabId> waitingStarts() const;
  TabRef selectTab(TabId id);
  std::optional<Url> pageURL(TabId id) const;
  // The tabs "Close other tabs" closes for this tab.
  std::vector<TabId> otherTabIDs(TabId id) const;
  TabRef showHistory();
  void openFromHistoryPage(const Url& url, TabChoice choice);

  // The core's site key of an address; none without scheme or host.
  static std::optional<std::string> siteKey(const std::optional<Url>& url);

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

  // Moves a list tab into the pinned copies at the index (clamped): none when it cannot be
  // pinned, else whether its page must be made again in the shared login group.
  std::optional<bool> pinTab(TabId id, std::string pinnedKey, std::int64_t index);
  // Puts a copy back into the list on screen at the place (the top when none fits): none when it
  // is no copy, else whether its page must be made again in its Nest's login group.
  std::optional<bool> unpinTab(TabId id, const std::optional<DropPlace>& place);
  struct CopiesMoved {
    // Copies that left the pinned list but kept their page, now at the top of the list on screen.
    std::vector<TabId> moved;
    std::vector<TabId> closed;
  };
  // Brings the copies in line with the application's pinned tabs.
  CopiesMoved syncPinnedCopies(const std::vector<PinnedTab>& pinned);
  // For each other Nest whose list has the copy in front, the tab to put there instead.
  std::vector<std::pair<std::string, std::optional<TabId>>> activeTabsAfterCopy(TabId copy,
                                                                                const std::string& nestOnScreen) const;
  // A new copy for a reopened pinned tab, with its page made from the kept state when there is one.
  TabRef reopenPinnedCopy(const Url& url, const std::optional<std::string>& title, const std::optional<Bytes>& state,
                          std::string pinnedKey, const std::vector<PinnedTab>& pinned);
  // Rests in place the given tabs whose login group is not the shared one; the ids rested.
  base::Task<std::vector<TabId>> restTabsInOtherLoginGroup(std::vector<TabId> ids);

  // ---- Resting and waking.

  bool canRest(TabId id) const;
  base::Task<bool> restTab(TabId id, RestWhen when);
  // Wakes the active tab when it rests; answers the active tab id.
  std::optional<TabId> wakeActiveTab();
  // Wakes every resting pinned copy, then every resting tab of the list on screen.
  int wakeAllTabs();
  // The woken page's first load ended, or the window's time limit ran out.
  void finishWaking(const TabRef& tab);

  // ---- Navigation, page reports and zoom (all on the active tab).

  // True when the active tab became blank (a failed first load left by going back).
  bool goBack();
  bool canGoBack() const;
  void goForward();
  void reload();
  bool canReload() const;
  void reloadWithoutContentBlockers();
  bool canReloadWithoutContentBlockers(ContentBlocking blocking) const;
  void blankTab(const TabRef& tab);
  // The page's new state; a settled address is recorded as a visit, and the title with it.
  void pageChanged(PageState state, TabId id);
  void pageStopped(TabId id);
  void pageFailed(const PageFailure& failure, TabId id);
  // A navigation committed: the page's requests end, its address is recorded as a visit, and the
  // window hears of it last.
  void pageCommitted(TabId id);
  // The page's load waits for the user's answer to a question (signing in to its site): it no
  // longer holds a turn to start.
  void pageWaitsForUser(TabId id);
  // Memory figures of a sample, by tab id; empty maps clear every figure.
  void applyMemoryFigures(const std::unordered_map<TabId, std::string>& figures,
                          const std::unordered_map<TabId, std::uint64_t>& bytes);
  bool showsWebPage() const;
  bool canZoom(ZoomDirection direction) const;
  std::optional<double> zoom(ZoomDirection direction);
  void applySiteZooms();

  // ---- Tabs opened from other tabs, duplicates, imports.

  void placeOpenedTab(const TabRef& tab, TabId opener, const std::string& nestID);
  TabRef openLinkInNewTab(TabId opener, const Url& url, OpenedPlacement placement);
  // A page asked for a new window: `makePage` makes the web view from the page's own configuration
  // for the login group, or answers null when that configuration cannot serve the group.
  TabRef openPageRequestedTab(TabId opener,
                              const std::function<std::shared_ptr<PageNavigator>(const LoginGroup&)>& makePage);
  TabRef duplicateTab(TabId id);
  std::vector<TabRef> addImportedEntries(const std::vector<velmora_interface::ImportEntry>& entries,
                                         const std::string& nestID);

  // ---- Find in page (the active tab).

  bool canFindInPage() const;
  void findInPage();
  base::Task<void> find(std::string words);
  base::Task<void> findNext();
  base::Task<void> findPrevious();
  base::Task<void> refreshFind();

  // ---- The window closes.

  // Marks the model closed and ends every pending request of every tab.
  void close();

 private:
  struct PendingActive;

  void notifyChange(SessionChange change = SessionChange::tabs);
  void takePageState(PageState state, TabId id);
  // Records the tab's settled address as a visit, with the Nest that holds it.
  void recordVisit(TabId id);
  LoginGroup loginGroupOfNest(const std::string& nestID) const;
  std::optional<std::string> addressTextOf(const TabRef& tab) const;
  std::vector<TabId> pinnedIDs() const;
  void stampLeaving(std::optional<TabId> id);
  TabRef openNewTab(const Url& url, Activation activation);
  // Loads a handed-over address in its new tab now, or in turn (see `openTabs`).
  void loadInTurn(const Url& url, const TabRef& tab);
  std::size_t startingCount();
  // A tab's starting page committed, failed, stopped or went: the next waiting tabs start.
  void startEnded(TabId id);
  void startWaitingPages();
  // Brought to front: a tab waiting for its turn starts now.
  void startIfWaiting(TabId id);
  // The address a tab waiting for its turn stands for; none for any other tab.
  std::optional<Url> waitingAddress(TabId id) const;
  void makePage(const TabRef& tab);
  void makeWokenPage(const TabRef& tab);
  bool wakeWaits() const;
  void afterRulesSettle();
  std::optional<std::optional<TabId>> restOutcomeFor(TabId id) const;
  // What a rest keeps of the tab's page: the rested page a waking tab still holds, else the
  // window's capture of its state and image (the tab counts as capturing meanwhile).
  base::Task<RestedPage> takeRestState(TabRef tab);
  // Drops the tab's page for a rest: its requests end, the window removes the page.
  void dropPageForRest(const TabRef& tab, RestedPage kept);
  base::Task<void> searchStep(TabRef tab, std::string words, FindDirection direction);
  void attachOpenedPage(const TabRef& tab, std::shared_ptr<PageNavigator> page, PageMadeFor madeFor);
  LoginGroup loginGroupOfTab(TabId id) const;

  std::shared_ptr<TabCounters> counters_;
  std::weak_ptr<TabPages> pages_;
  std::shared_ptr<PageFactory> pageFactory_;

  base::Observable<std::string> nestID_;
  std::unordered_map<std::string, TabList> lists_;
  base::ObservationPoint listsPoint_;
  std::vector<std::string> listOrder_;
  std::vector<TabRef> pinnedCopies_;
  base::ObservationPoint pinnedPoint_;
  // A tab's zoom level changed: what reads `canZoom` (the window's zoom commands) follows.
  base::ObservationPoint zoomPoint_;
  base::Observable<std::string> addressText_;
  bool isClosed_ = false;
  std::vector<TabId> heldWakes_;
  std::set<TabId> capturing_;
  std::set<TabId> wakingLoads_;
  std::shared_ptr<ContentRules> contentRules_ = std::make_shared<SettledContentRules>();
  bool waitsForRules_ = false;
  // First loads that wait for the rule lists, by tab.
  std::vector<std::pair<TabId, Url>> rulesWaitingLoads_;
  // Handed-over tabs whose first page is starting, and those waiting for their turn (see `openTabs`).
  std::set<TabId> startingPages_;
  std::vector<std::pair<TabId, Url>> waitingStarts_;
  VisitRecording* visits_ = nullptr;
  TabRequests requests_;
  base::Lifetime lifetime_;
};

}  // namespace velmora::browser
