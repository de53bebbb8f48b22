/*
 * Runs the setup as a state machine: show() starts a pass, readBrowser() turns the browser's data
 * into a list or a report, and later steps follow through advance() and enterStep(). States with a
 * card go through enter(), which looks for a window when no card was up before and closes the
 * setup if none will show it. close() clears the ticks, steps and window and moves pass_ on, so a
 * read still waiting can tell that its run is over.
 */
#include "shell/setup/SetupModel.hpp"

#include <fmt/core.h>
#include <fmt/format.h>

#include <algorithm>
#include <numeric>

#include "shell/base/Follow.hpp"
#include "shell/base/Log.hpp"
#include "shell/interface/CoreOperations.hpp"
#include "shell/setup/SetupWords.hpp"

namespace velmora::setup {

namespace vi = velmora_interface;

namespace {

constexpr std::string_view welcomeAddress = "velmora://welcome";

}  // namespace

SetupModel::SetupModel(SetupNests& nests, SetupDefaultBrowser& defaultBrowser, import::ImportSource& source,
                       settings::Settings& settings, const base::Clock& clock, std::uint64_t physicalMemory)
    : nests_(nests),
      defaultBrowser_(defaultBrowser),
      source_(source),
      settings_(settings),
      clock_(clock),
      physicalMemory_(physicalMemory) {}

// The raw pointer is given out only while the window's lifetime token lives, so a destroyed window
// reads as null.
browser::BrowserModel* SetupModel::window() const { return windowAlive_.expired() ? nullptr : window_; }

void SetupModel::setWindow(browser::BrowserModel* window) {
  window_ = window;
  windowAlive_ = window ? window->lifetime().token() : std::weak_ptr<const void>();
}

std::vector<BudgetRow> SetupModel::budgetRows() const {
  const auto& choices = budgetChoices();
  if (!choices) return {};
  return setup::budgetRows(choices->choices, SetupWords::budgetWords(choices->macFigure));
}

std::int64_t SetupModel::millisecondsSince(std::chrono::nanoseconds start) const {
  return std::chrono::duration_cast<std::chrono::milliseconds>(clock_.continuous() - start).count();
}

// True while no pass has started or closed, and no state change was counted, since the caller
// noted the two numbers.
bool SetupModel::stillCurrent(std::uint64_t pass, std::uint64_t changes) const {
  return pass == pass_ && changes == changes_;
}

void SetupModel::setState(State next) {
  if (state_.set(std::move(next))) ++changes_;
}

// Moves to a state and, when a card appears where none was, picks the window for it; later cards
// of the run stay in that window. The setup may be closed again on return, so a caller with more
// to do must look at the state first.
void SetupModel::enter(State next) {
  const bool wasHidden = !hasCard(state_.peek());
  setState(std::move(next));
  if (is<state::List>(state_.peek())) {
    // Every row starts ticked, so the user takes away what isn't wanted.
    const auto rows = importRows(state_.peek());
    ticked_.set(std::set<Row>(rows.begin(), rows.end()));
  }
  if (!wasHidden || !hasCard(state_.peek())) return;
  browser::BrowserModel* front = frontWindow ? frontWindow() : nullptr;
  setWindow(front);
  // A card with no window to carry it would hold the setup (and the import commands) for the rest
  // of the run.
  if (!front || !onShow || !onShow(*this)) {
    log::setup.notice("the setup closed: no browser window to show it");
    close();
  }
}

void SetupModel::close() {
  ++pass_;
  setState(state::Closed{});
  ticked_.set({});
  replacing_.reset();
  setWindow(nullptr);
  steps_.set({});
  budgetChoices_.set(std::nullopt);
  picked_.set(1);
}

void SetupModel::windowClosing(const browser::BrowserModel& closing) {
  // Closing a window other than the one with the card leaves the setup running.
  if (hasCard(state_.peek()) && window() == &closing) close();
}

void SetupModel::toggle(Row row) {
  if (isApplying_.peek()) return;
  // Outside the list state there are no rows, so a late click changes nothing.
  const auto rows = importRows(state_.peek());
  if (std::find(rows.begin(), rows.end(), row) == rows.end()) return;
  auto ticked = ticked_.peek();
  // erase() answers 0 for a row that wasn't ticked, and only then is it added.
  if (!ticked.erase(row)) ticked.insert(row);
  ticked_.set(std::move(ticked));
}

void SetupModel::decideSteps(WithImport withImport) {
  steps_.set(firstRunSteps(withImport, defaultBrowser_.isDefault() ? AlreadyDefault::yes : AlreadyDefault::no));
  std::vector<std::string_view> words;
  for (Step step : steps_.peek()) words.push_back(stepWord(step));
  log::setup.notice("setup steps: {}", fmt::join(words, ", "));
}

void SetupModel::enterStep(Step step) {
  switch (step) {
    // The import's cards come from show() and the read, so there is nothing to enter here.
    case Step::importing:
      return;
    case Step::makeDefault: {
      enter(state::MakeDefault{});
      // enter() closes the setup when no window takes the card, and then there is no step to watch
      // for.
      if (!is<state::MakeDefault>(state_.peek())) return;
      // The step ends by itself when the program becomes the default another way.
      defaultWatch_.reset();
      defaultWatch_.emplace(base::follow([this] { return defaultBrowser_.isDefault(); },
                                         [this](bool isDefault) {
                                           if (isDefault) finishMakeDefault("Velmora became the default elsewhere");
                                         },
                                         base::FirstValue::skip));
      // The watch skips its first value, so a program that is already the default by now has to be
      // caught here.
      if (defaultBrowser_.isDefault()) finishMakeDefault("Velmora became the default elsewhere");
      return;
    }
    case Step::budget:
      // The choices are in place before enter() shows the card that lists them.
      budgetChoices_.set(core::budgetChoices(physicalMemory_));
      picked_.set(1);
      enter(state::Budget{});
      return;
  }
}

void SetupModel::advance(Step from) {
  const auto current = currentStep();
  // A call for a step that is no longer current does nothing, so a repeated or late answer can't
  // skip the step after it.
  if (!current || *current != from) return;
  const auto& steps = steps_.peek();
  const auto found = std::find(steps.begin(), steps.end(), from);
  if (found == steps.end() || found + 1 == steps.end()) {
    close();
    return;
  }
  enterStep(*(found + 1));
}

void SetupModel::finishMakeDefault(std::string_view outcome) {
  // The watch, the check after it and a late call can all arrive here; whichever comes first
  // leaves the state, and the rest stop.
  if (!is<state::MakeDefault>(state_.peek())) return;
  log::setup.notice("make the default: {}", outcome);
  advance(Step::makeDefault);
}

void SetupModel::skipStep() {
  // An import being applied runs to its end: the card stays until it can show what came across.
  if (isApplying_.peek()) return;
  const auto current = currentStep();
  if (!current) {
    close();
    return;
  }
  log::setup.notice("{}: skipped", stepWord(*current));
  advance(*current);
}

void SetupModel::continueAfterImport() {
  // Taking the id out means the imported Nest is brought up only once.
  const auto id = std::exchange(firstImported_, std::nullopt);
  // This comes before close(), which forgets the window the Nest should appear in.
  if (id && !id->empty()) onShowNest(*id, window());
  if (!currentStep()) {
    close();
  } else {
    advance(Step::importing);
  }
}

vi::ImportNaming SetupModel::importNaming() const {
  return vi::ImportNaming{nests_.otherNames(replacing_), SetupWords::of(browser_.peek()).untitledNest,
                          "Untitled folder"};
}

// Answers the id of the only Nest if it looks unused, so that an import may take its place: shared
// group, no kept data, and a single tab in the front window that has no address or still shows the
// welcome page. Any doubt, such as no front window, gives none.
std::optional<std::string> SetupModel::replaceableNest() const {
  const auto list = nests_.list();
  if (list.size() != 1) return std::nullopt;
  const Nest& only = list.front();
  if (!only.group.isShared() || only.keepsData) return std::nullopt;
  browser::BrowserModel* front = frontWindow ? frontWindow() : nullptr;
  if (!front) return std::nullopt;
  const auto tabs = front->tabsInNest(only.id);
  if (tabs.size() != 1) return std::nullopt;
  const browser::PageState& page = tabs.front()->page.peek();
  if (page.url && page.url->text() != welcomeAddress) return std::nullopt;
  // A welcome page reached by going somewhere and returning has history, so the Nest has been
  // used.
  if (page.canGoBack) return std::nullopt;
  for (browser::BrowserModel* other : windows()) {
    if (other && other != front && !other->tabsInNest(only.id).empty()) return std::nullopt;
  }
  return only.id;
}

std::optional<std::string> SetupModel::stillReplaceable(const std::optional<std::string>& id) const {
  if (!id || id->empty()) return std::nullopt;
  // Checks the Nest list again but not the tabs: the id must still belong to the only Nest, and
  // that one must still be shared.
  const auto list = nests_.list();
  if (list.size() != 1 || list.front().id != *id || !list.front().group.isShared()) return std::nullopt;
  return id;
}

// Logs counts and the browser's name only, no titles or addresses from the import.
void SetupModel::logRead(const vi::SidebarImport& import, std::string_view name, std::optional<std::uint32_t> leftOut,
                         bool setupShows, std::int64_t ms) const {
  long long folders = 0;
  long long tabs = 0;
  for (const auto& nest : import.nests) {
    folders += nest.folders;
    tabs += nest.tabs;
  }
  log::setup.notice("read {} in {} ms: {}{}, {} folders, {} tabs, {} favourites, {} skipped{}", name, ms,
                    SetupWords::of(browser_.peek()).source.counted(static_cast<long long>(import.nests.size())),
                    leftOut ? fmt::format(", {} left out", *leftOut) : "", folders, tabs, import.favorites.size(),
                    import.skipped, setupShows ? ", setup shows" : "");
}

base::Task<void> SetupModel::show(Browser browser, Pass pass) {
  if (!is<state::Closed>(state_.peek())) co_return;
  const std::uint64_t serial = ++pass_;
  browser_.set(browser);
  // Only Arc is read unasked on a first run; any other browser is treated as a chosen import.
  const bool firstRun = pass == Pass::firstRun && browser == Browser::arc;
  if (!nests_.isEditable()) {
    // A first run that can't import stays silent with the state still closed, while an import the
    // user asked for gets a card.
    if (firstRun) co_return;
    isFirstRun_.set(false);
    enter(state::ImportFailed{});
    co_return;
  }
  isFirstRun_.set(firstRun);
  if (browser == Browser::safari) {
    enter(state::AwaitingFile{});
    co_return;
  }
  // Set before the read because importNaming() leaves the replaced Nest's name out of the names
  // already taken.
  replacing_ = firstRun || browser == Browser::chrome ? replaceableNest() : std::nullopt;
  // Leaving Closed before the first wait makes a second show() during the read return at once.
  setState(state::Reading{});
  co_await readBrowser(browser, firstRun, serial);
}

base::Task<void> SetupModel::readBrowser(Browser browser, bool firstRun, std::uint64_t pass) {
  const auto start = clock_.continuous();
  const vi::ImportNaming naming = importNaming();
  import::ImportRead<vi::SidebarImport> read;
  std::optional<std::uint32_t> leftOut;
  if (browser == Browser::chrome) {
    import::ImportRead<vi::ChromeImport> chrome = co_await source_.readChrome(naming);
    if (chrome) {
      leftOut = chrome->profilesLeftOut;
      read = std::move(chrome->sidebar);
    } else {
      read = std::unexpected(chrome.error());
    }
  } else {
    read = co_await source_.readArc(naming);
  }
  const SetupWords& words = SetupWords::of(browser);
  // If pass 1 is reading and close() makes it 2, the result of 1 is dropped here instead of
  // opening a card.
  if (pass != pass_) {
    log::setup.notice("{}: the read ended after the setup closed", words.logName);
    co_return;
  }
  const std::int64_t ms = millisecondsSince(start);
  const std::string_view suffix = firstRun ? ", setup didn't show" : "";
  // Favourites without a single Nest are still enough for a list.
  if (read && (!read->nests.empty() || !read->favorites.empty())) {
    // Logged before the import is moved into the state below.
    logRead(*read, words.logName, leftOut, firstRun, ms);
    if (firstRun) decideSteps(WithImport::yes);
    const Source from = browser == Browser::chrome ? Source::chrome : Source::arc;
    enter(state::List{std::move(*read), from});
    co_return;
  }
  if (read) {
    log::setup.notice("read {} in {} ms: nothing to import{}", words.logName, ms, suffix);
  } else {
    log::setup.notice("{}: {}{}", words.logName, import::problemName(read.error()), suffix);
  }
  if (firstRun) {
    decideSteps(WithImport::no);
    // A first run shows no card about a failed or empty read and goes straight to its first step;
    // front() relies on firstRunSteps() giving at least one.
    enterStep(steps_.peek().front());
    co_return;
  }
  using import::ImportProblem;
  // Only these two problems get a card of their own here; other errors and an empty read all show
  // as nothing found.
  if (!read && (read.error() == ImportProblem::notAllowed || read.error() == ImportProblem::unknownForm)) {
    enter(state::Problem{read.error()});
  } else {
    enter(state::NothingFound{});
  }
}

}  // namespace velmora::setup
