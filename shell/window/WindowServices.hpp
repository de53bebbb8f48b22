#pragma once

#include <functional>
#include <memory>
#include <string>

#include "interface/types/AddressRecords.hpp"
#include "shell/base/Clock.hpp"
#include "shell/browser/ContentRules.hpp"
#include "shell/browser/PageFactory.hpp"
#include "shell/browser/TabCounters.hpp"
#include "shell/history/HistoryReports.hpp"
#include "shell/kit/Shape.hpp"
#include "shell/pages/PageHosting.hpp"
#include "shell/requests/LinkPrograms.hpp"
#include "shell/sessions/ClosedTab.hpp"
#include "shell/settings/Settings.hpp"
#include "shell/sidebar/PinnedTabs.hpp"
#include "shell/sidebar/SidebarNests.hpp"
#include "shell/storage/LoginGroup.hpp"
#include "shell/window/PageSavePanels.hpp"
#include "shell/window/WakeTimers.hpp"

namespace velmora::window {

// What a browser window takes from the application: shared for every window of the run, owned by
// the application, outliving its windows.
struct WindowServices {
  std::shared_ptr<browser::TabCounters> counters;
  // The Nest a new window shows.
  std::function<std::string()> shownNest;
  // The login group of a Nest's pages; shared for every Nest when unset.
  std::function<LoginGroup(const std::string&)> loginGroups;
  std::shared_ptr<browser::PageFactory> pageFactory;
  // The content-blocking rule lists new pages and wakes wait for; settled from the start when unset.
  std::shared_ptr<browser::ContentRules> contentRules;
  pages::PageHosting* hosting = nullptr;
  // Required: the Nests' names the sidebar shows (a window refuses to be made without them).
  const sidebar::SidebarNests* nests = nullptr;
  // The application's pinned tabs; without them the window offers no pinning.
  sidebar::PinnedTabs* pinnedTabs = nullptr;
  // Required: the settings. "sidebarHidden" is read when a window is made and written on every
  // toggle; "perTabMemoryInSidebar" decides whether the sidebar's rows show their tab's memory.
  settings::Settings* settings = nullptr;
  // The corner shape setting, read under observation.
  std::function<kit::Shape()> shape = [] { return kit::Shape::rounded; };
  const base::Clock* clock = nullptr;
  WakeTimers* timers = nullptr;
  // A tab the user closed, kept so that "Reopen closed tab" can bring it back.
  std::function<void(sessions::ClosedTab)> keepClosedTab = [](sessions::ClosedTab) {};
  // Optional: told every sentence the window speaks, with its priority (10 low, 90 high), after the
  // window's own live regions have said it to assistive technologies.
  std::function<void(const std::string&, int)> onAnnounce;
  // The "searchEngine" setting, read when a page menu opens and when it searches.
  std::function<velmora_interface::SearchEngine()> searchEngine = [] {
    return velmora_interface::SearchEngine::google;
  };
  // History's recorder: told of the addresses and titles the tabs' pages settle on. Unset, nothing
  // is recorded.
  history::HistoryReports* history = nullptr;
  // The programs that open a page's links to other applications; unset, such links do nothing.
  requests::LinkPrograms* linkPrograms = nullptr;
  // Where a saved page goes and how a page prints; unset, the desktop's file chooser and GTK's print
  // dialog ask the user.
  std::shared_ptr<PageSavePanels> savePanels;
};

}  // namespace velmora::window
