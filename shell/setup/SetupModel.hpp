#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "interface/types/MemoryRecords.hpp"
#include "shell/base/Clock.hpp"
#include "shell/base/Lifetime.hpp"
#include "shell/base/Observable.hpp"
#include "shell/base/Task.hpp"
#include "shell/base/Tracker.hpp"
#include "shell/browser/BrowserModel.hpp"
#include "shell/browser/Url.hpp"
#include "shell/import/ImportSource.hpp"
#include "shell/settings/Settings.hpp"
#include "shell/setup/ImportChoices.hpp"
#include "shell/setup/Outcome.hpp"
#include "shell/setup/SetupContents.hpp"
#include "shell/setup/SetupDefaultBrowser.hpp"
#include "shell/setup/SetupNests.hpp"
#include "shell/setup/SetupState.hpp"
#include "shell/setup/SetupSteps.hpp"

namespace velmora::setup {

// Whether a pass of the setup is the first run (with its steps) or a later import.
enum class Pass : unsigned char { later, firstRun };

// The first-run setup and every later import from another browser: one for the whole run, on the
// main thread. It holds everything the setup card shows and moves between its states on the
// user's actions and on the results of reading; it draws nothing. A card host follows the observed
// values and lays the card over the window `window()` names.
//
// Each pass (from `show` to `close`) has a serial: a read that ends after its pass ended, or after
// the card moved on, changes nothing. Of several chosen files, only the latest choice of the pass
// counts. An apply, once begun, runs to its end: while it runs a second one, the ticks and the
// card's skip ("Not now", Escape) are refused, and should its pass end all the same (the card's
// window closed), the Nests it made still get their tabs (in the front window) and the favourites
// are pinned; only the done card is left out. A state with a card but no window to show it closes
// the setup.
class SetupModel {
 public:
  // The budget step writes the budget to `settings.memoryBudgetMB`.
  SetupModel(SetupNests& nests, SetupDefaultBrowser& defaultBrowser, import::ImportSource& source,
             settings::Settings& settings, const base::Clock& clock, std::uint64_t physicalMemory);
  SetupModel(const SetupModel&) = delete;
  SetupModel& operator=(const SetupModel&) = delete;

  // ---- Given by the application.

  // Lays the card over the front browser window; answers whether it could.
  std::function<bool(SetupModel&)> onShow;
  // The browser model of the front browser window, null without one.
  std::function<browser::BrowserModel*()> frontWindow = [] { return nullptr; };
  // The browser models of every open browser window.
  std::function<std::vector<browser::BrowserModel*>()> windows = [] { return std::vector<browser::BrowserModel*>{}; };
  // Pins these pages, resting, in every window.
  std::function<void(std::vector<std::pair<browser::Url, std::string>>)> addPinned = [](auto) {};
  // Shows the Nest in that window, or in the front one when it is gone (null).
  std::function<void(const std::string& nestID, browser::BrowserModel* window)> onShowNest = [](const auto&, auto*) {};
  // Asks the memory sampler for a reading now.
  std::function<void()> onReadNow = [] {};

  // ---- Observed values.

  const State& state() const { return state_.get(); }
  Browser browser() const { return browser_.get(); }
  bool isFirstRun() const { return isFirstRun_.get(); }
  const std::set<Row>& ticked() const { return ticked_.get(); }
  const std::vector<Step>& steps() const { return steps_.get(); }
  const std::optional<velmora_interface::BudgetChoices>& budgetChoices() const { return budgetChoices_.get(); }
  int picked() const { return picked_.get(); }
  // An apply is under way: the card keeps Import and the ticks disabled.
  bool isApplying() const { return isApplying_.get(); }

  // The default-browser state the make-default card follows (its `isDefault` and `isAsking`).
  const SetupDefaultBrowser& defaultBrowser() const { return defaultBrowser_; }
  // The window the card shows over; null when none or when it has gone.
  browser::BrowserModel* window() const;
  // The id of the first Nest the last apply made, until the user continues.
  const std::optional<std::string>& firstImported() const { return firstImported_; }
  const std::optional<std::string>& replacing() const { return replacing_; }

  // ---- What the card shows (computed from the observed values).

  std::string title() const { return cardTitle(state(), browser()); }
  std::optional<Outcome> outcome() const { return cardOutcome(state(), browser()); }
  std::vector<Row> rows() const { return importRows(state()); }
  std::string rowTitle(Row row) const { return setup::rowTitle(state(), row); }
  std::string rowDetail(Row row) const { return setup::rowDetail(state(), browser(), row); }
  std::string line() const { return cardLine(state(), browser()); }
  std::string importButtonTitle() const { return setup::importButtonTitle(ticked(), browser()); }
  // Import can be pressed: something is ticked and no apply runs.
  bool canImport() const { return !ticked().empty() && !isApplying(); }
  std::vector<FigureRow> doneFigures() const { return setup::doneFigures(state(), browser()); }
  std::vector<std::string> doneNotes() const { return setup::doneNotes(browser()); }
  std::optional<Step> currentStep() const { return setup::currentStep(isFirstRun(), state()); }
  std::optional<std::string> stepCaption() const { return setup::stepCaption(isFirstRun(), steps(), state()); }
  std::vector<BudgetRow> budgetRows() const;

  // ---- Operations.

  // Starts a pass for the browser; nothing unless the setup is closed.
  base::Task<void> show(Browser browser, Pass pass);
  void close();
  // "Not now", "Close" and Escape on every card but the done card; nothing while an apply runs.
  void skipStep();
  // "Continue" and Escape on the done card.
  void continueAfterImport();
  void toggle(Row row);
  // Reads the file the user chose on a card that offers one.
  base::Task<void> readChosenFile(std::filesystem::path file);
  // Brings the ticked rows across.
  base::Task<void> applyImport();
  // The make-default card's button.
  base::Task<void> makeDefault();
  void pick(int index);
  void setBudget();
  // The application's hook when a browser window is about to close.
  void windowClosing(const browser::BrowserModel& closing);

  const base::Lifetime& lifetime() const { return lifetime_; }

 private:
  // Sets the state; on a list ticks every row; brings the card up when none was up.
  void enter(State next);
  void setState(State next);
  void decideSteps(WithImport withImport);
  void enterStep(Step step);
  void advance(Step from);
  void finishMakeDefault(std::string_view outcome);
  void setWindow(browser::BrowserModel* window);
  std::optional<std::string> replaceableNest() const;
  std::optional<std::string> stillReplaceable(const std::optional<std::string>& id) const;
  velmora_interface::ImportNaming importNaming() const;
  std::int64_t millisecondsSince(std::chrono::nanoseconds start) const;
  // Whether a result that began at these serials may still change the setup.
  bool stillCurrent(std::uint64_t pass, std::uint64_t changes) const;
  void logRead(const velmora_interface::SidebarImport& import, std::string_view name,
               std::optional<std::uint32_t> leftOut, bool setupShows, std::int64_t ms) const;
  base::Task<void> readBrowser(Browser browser, bool firstRun, std::uint64_t pass);

  SetupNests& nests_;
  SetupDefaultBrowser& defaultBrowser_;
  import::ImportSource& source_;
  settings::Settings& settings_;
  const base::Clock& clock_;
  std::uint64_t physicalMemory_;

  base::Observable<State> state_{State{state::Closed{}}};
  base::Observable<Browser> browser_{Browser::arc};
  base::Observable<bool> isFirstRun_{false};
  base::Observable<std::set<Row>> ticked_;
  base::Observable<std::vector<Step>> steps_;
  base::Observable<std::optional<velmora_interface::BudgetChoices>> budgetChoices_;
  base::Observable<int> picked_{1};
  base::Observable<bool> isApplying_{false};

  std::optional<std::string> replacing_;
  std::optional<std::string> firstImported_;
  browser::BrowserModel* window_ = nullptr;
  std::weak_ptr<const void> windowAlive_;
  // Bumped by every start and end of a pass, by every state change, and by every chosen file and
  // apply, so that late results find out they are late.
  std::uint64_t pass_ = 0;
  std::uint64_t changes_ = 0;
  std::uint64_t fileRequest_ = 0;
  bool askingDefault_ = false;
  std::optional<base::Tracker> defaultWatch_;
  // Last, so that tasks end before the values they touch.
  base::Lifetime lifetime_;
};

}  // namespace velmora::setup
