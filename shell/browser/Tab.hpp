#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "interface/types/TabRecords.hpp"
#include "shell/base/Observable.hpp"
#include "shell/browser/AddressDisplay.hpp"
#include "shell/browser/DialogRun.hpp"
#include "shell/browser/FindState.hpp"
#include "shell/browser/NotifyingValue.hpp"
#include "shell/browser/PageDialog.hpp"
#include "shell/browser/PageNavigator.hpp"
#include "shell/browser/PageState.hpp"
#include "shell/browser/PermissionRequest.hpp"
#include "shell/browser/RestedPage.hpp"
#include "shell/browser/TabCounters.hpp"
#include "shell/browser/TabError.hpp"

namespace velmora::browser {

enum class RestState { awake, waking, resting };

enum class MemoryFigures { hidden, shown };

// One tab of a browser window: its page's state, how its address reads, whether its page exists or
// rests, its find state, its error page and its page's pending requests. Held by shared pointer
// and identified by `id`; the window model changes it, views observe the observable members.
// Confined to the main thread.
class Tab {
 public:
  // A new awake tab without page: the next id, then the next front stamp, from the counters.
  Tab(TabCounters& counters, std::string sessionKey);
  Tab(const Tab&) = delete;
  Tab& operator=(const Tab&) = delete;

  // A resting tab for an address and a title (imports): none when the text is not an address.
  static std::shared_ptr<Tab> resting(TabCounters& counters, const std::string& address, const std::string& title);

  const TabId id;
  // Upper-case UUID naming the tab in saved sessions and closed-tab records.
  const std::string sessionKey;

  // Observed: a write of an equal value tells nobody.
  base::Observable<PageState> page;
  base::Observable<std::optional<AddressDisplay>> address;
  base::Observable<std::optional<std::string>> memoryFigure;
  base::Observable<std::optional<std::uint64_t>> memoryBytes;
  base::Observable<RestState> restState{RestState::awake};
  base::Observable<bool> showsHistory{false};
  base::Observable<std::optional<FindState>> find;
  base::Observable<std::optional<TabError>> error;
  base::Observable<bool> isFullScreen{false};
  // Windows the current page asked for and did not get (one per press of the user's), counted for
  // the window's notice until the page's next commit or until the user dismisses it.
  base::Observable<int> blockedPopups{0};
  // For a pinned copy, the key of the application's pinned tab it shows.
  base::Observable<std::optional<std::string>> pinnedKey;
  // Observed: every assignment tells the readers. Oldest first; the first is the one shown.
  NotifyingValue<std::vector<std::shared_ptr<PermissionRequest>>> permissionRequests;
  NotifyingValue<std::vector<std::shared_ptr<PageDialog>>> dialogs;

  // Not observed.
  // Answers given on the current page, per site key and kind.
  std::map<std::string, std::map<PermissionKind, PermissionAnswer>> pageAnswers;
  // The JavaScript dialogs the tab's pages asked for in a row, across reloads.
  std::optional<DialogRun> dialogRun;
  // The tab's page is asking the user (a dialog waits in `dialogs`), or it was when the session
  // that restored the tab was written. Kept by sessions: such a tab comes back resting and loads only
  // when the user turns to it, so that a page that asks on every load cannot hold the next launch.
  bool heldByDialog = false;
  bool declinesAppLinks = false;
  double zoom = 1.0;
  std::optional<std::string> zoomSite;
  std::optional<TabId> openedBy;
  bool returnsToOpener = false;
  bool openedByPage = false;
  bool hasOpeningPage = false;
  std::optional<RestedPage> restedPage;
  std::uint64_t lastFront = 0;

  // The tab's page once the window made it; none while it has no page.
  const std::shared_ptr<PageNavigator>& navigator() const { return navigator_; }
  // Sets the page and keeps `hasPage` in step; a different page object clears `hasOpeningPage`.
  void setNavigator(std::shared_ptr<PageNavigator> navigator);
  // Observed: whether there is a navigator.
  bool hasPage() const { return hasPage_.get(); }

  // Derived answers; reading them observes the fields they read.
  std::string title() const;
  std::optional<std::string> figure(MemoryFigures figures) const;
  std::optional<std::string> letter() const;
  std::optional<Url> shownURL() const;
  bool isInternal() const;
  bool hasErrorURL() const;
  bool hasLivePage() const;
  // The address field's text for the tab: the error's address while it shows one and nothing
  // loads, else the page's address.
  std::optional<std::string> addressString() const;
  // A tab without page that is awake and does not show the history page.
  bool isBlank() const;

 private:
  std::shared_ptr<PageNavigator> navigator_;
  base::Observable<bool> hasPage_{false};
};

using TabRef = std::shared_ptr<Tab>;

// The core's name of a rest state.
velmora_interface::TabRest coreRest(RestState state);

}  // namespace velmora::browser
