#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "interface/types/AddressRecords.hpp"
#include "shell/base/Lifetime.hpp"
#include "shell/base/Observable.hpp"
#include "shell/base/Task.hpp"
#include "shell/base/Tracker.hpp"
#include "shell/commandbar/CommandBarActing.hpp"
#include "shell/commandbar/CommandBarWindow.hpp"
#include "shell/commandbar/Facts.hpp"
#include "shell/commandbar/Group.hpp"
#include "shell/storage/CommandBarHistory.hpp"

namespace velmora::commandbar {

// Where keyboard focus goes when the bar closes: back to what had it before the bar opened, or
// to the page.
enum class FocusAfterClose { restore, page };

// The state and the search of one window's command bar. While open it keeps the typed text,
// gathers facts from every open window under tracking (any change of them gathers again), ranks
// open tabs and classifies the text through the core, asks history for matching pages and builds
// the groups of rows. Late history answers and change notices of an earlier opening are dropped.
// Main thread only.
class CommandBarModel {
 public:
  enum class Purpose { newTab, thisTab };

  // What the application gives each window's command bar.
  struct Services {
    // Every open browser window in the application's order, this one included.
    std::function<std::vector<CommandBarWindow*>()> windows;
    // The history service; none when the application has no storage gateway.
    storage::CommandBarHistory* history = nullptr;
    // Reads the search-engine setting, each time it is called.
    std::function<velmora_interface::SearchEngine()> searchEngine;
  };

  // `own` is the window's tab model; the window outlives its command bar.
  CommandBarModel(CommandBarTabs& own, Services services);
  CommandBarModel(const CommandBarModel&) = delete;
  CommandBarModel& operator=(const CommandBarModel&) = delete;

  // Asks the window to close the bar.
  std::function<void(FocusAfterClose)> onClose = [](FocusAfterClose) {};
  // After this window's page was opened or one of its tabs selected: the window shows its active
  // page and focuses it.
  std::function<void()> onOpened = [] {};
  // The window's side of the actions; the window that owns the model clears it before it goes.
  CommandBarActing* acting = nullptr;

  // Opens, or opens again while open, for a purpose.
  void open(Purpose purpose);
  void close();
  // The field's text changed.
  void textChanged(const std::string& text);
  // Gathers the facts again and rebuilds; the window calls it when something the tracking cannot
  // see changed. Nothing while closed.
  void refresh();
  // Moves the selection without wrapping; answers the spoken label of the newly selected row, or
  // nothing when the selection did not move.
  std::optional<std::string> moveSelection(int delta);
  // Runs the row at the index, or the selected row without one.
  void run(std::optional<std::size_t> index = std::nullopt);

  // Observable: reading these inside a tracker follows their changes.
  bool isOpen() const { return isOpen_.get(); }
  Purpose purpose() const { return purpose_.get(); }
  const std::string& text() const { return text_.get(); }
  const std::vector<Group>& groups() const { return groups_.get(); }
  std::size_t selection() const { return selection_.get(); }
  const std::optional<std::string>& nothingFound() const { return nothingFound_.get(); }
  bool pageIsSecure() const { return pageIsSecure_.get(); }
  // The rows of all groups, group after group.
  std::vector<Row> rows() const;
  // Opened on this tab and still showing the address it was opened with.
  bool showsOpenedAddress() const;

  // Plain state, for the window and for tests.
  std::uint64_t generation() const { return generation_; }
  // The window adds one before it refreshes for a change the tracking cannot see.
  void advanceGeneration() { ++generation_; }
  const Facts& facts() const { return facts_; }
  const std::vector<std::string>& listedAddresses() const { return listedAddresses_; }
  bool historyAnswered() const { return historyAnswered_; }

 private:
  enum class PageKind { address, history, search };

  bool showsOpenedAddressNow() const;
  Facts gather();
  void rebuild();
  void askHistory();
  void askSiteHistory();
  base::Task<void> historyAnswer(std::uint64_t ask, std::string text, std::vector<std::string> leaveOut);
  base::Task<void> siteAnswer(std::uint64_t ask, std::string url);
  void openPage(const std::string& url, OpenIn where, PageKind kind);
  void showTab(std::uint64_t id);

  CommandBarTabs& own_;
  Services services_;

  base::Observable<bool> isOpen_{false};
  base::Observable<Purpose> purpose_{Purpose::newTab};
  base::Observable<std::string> text_;
  base::Observable<std::vector<Group>> groups_;
  base::Observable<std::size_t> selection_{0};
  base::Observable<std::optional<std::string>> nothingFound_;
  base::Observable<bool> pageIsSecure_{false};
  base::Observable<std::string> openedText_;

  Facts facts_;
  std::uint64_t generation_ = 0;
  std::vector<RowID> shownIDs_;
  std::uint64_t historyAsk_ = 0;
  std::vector<storage::CommandBarPage> historyPages_;
  bool historyAnswered_ = false;
  std::vector<storage::CommandBarPage> sitePages_;
  std::vector<std::string> listedAddresses_;
  std::optional<base::Tracker> tracking_;
  base::Lifetime lifetime_;
};

}  // namespace velmora::commandbar
