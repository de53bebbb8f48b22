#include <algorithm>

#include "shell/base/Log.hpp"
#include "shell/setup/SetupModel.hpp"
#include "shell/setup/SetupWords.hpp"
#include "shell/setup/WebOnly.hpp"

// Reading a chosen file and applying the ticked rows.
namespace velmora::setup {

namespace vi = velmora_interface;
using import::ImportProblem;

namespace {

// A chosen sidebar file's problem as its card words it.
ImportProblem sidebarFileCard(ImportProblem problem) {
  switch (problem) {
    case ImportProblem::newer:
      return ImportProblem::newer;
    case ImportProblem::noArcData:
    case ImportProblem::noChromeData:
    case ImportProblem::notAllowed:
    case ImportProblem::notReadable:
      return ImportProblem::notReadable;
    default:
      return ImportProblem::notASidebarFile;
  }
}

// Clears the applying mark however the apply ends, also when its task is dropped.
class ApplyingMark {
 public:
  explicit ApplyingMark(base::Observable<bool>& applying) : applying_(applying) { applying_.set(true); }
  ~ApplyingMark() { applying_.set(false); }
  ApplyingMark(const ApplyingMark&) = delete;
  ApplyingMark& operator=(const ApplyingMark&) = delete;

 private:
  base::Observable<bool>& applying_;
};

}  // namespace

base::Task<void> SetupModel::readChosenFile(std::filesystem::path file) {
  if (!hasCard(state_.peek()) || !nests_.isEditable()) co_return;
  const std::uint64_t pass = pass_;
  const std::uint64_t request = ++fileRequest_;
  const bool safari = browser_.peek() == Browser::safari;
  if (safari) replacing_ = replaceableNest();
  const std::uint64_t changes = changes_;
  const auto start = clock_.continuous();
  const vi::ImportNaming naming = importNaming();
  import::ImportRead<vi::SidebarImport> read;
  if (safari) {
    read = co_await source_.readSafariFile(file, naming);
  } else {
    read = co_await source_.readSidebarFile(file, naming);
  }
  // A newer choice, another card or the end of the pass makes this read too late to show.
  if (request != fileRequest_ || !stillCurrent(pass, changes)) {
    log::setup.notice("a chosen file: read after the card moved on, left out");
    co_return;
  }
  const std::int64_t ms = millisecondsSince(start);
  const SetupWords& words = SetupWords::of(browser_.peek());
  if (safari) {
    if (!read) {
      log::setup.notice("{}: {}", words.logName, import::problemName(read.error()));
      enter(state::Problem{read.error()});
      co_return;
    }
    logRead(*read, words.logName, std::nullopt, false, ms);
    const bool holdsTabs = std::any_of(read->nests.begin(), read->nests.end(),
                                       [](const vi::ImportNest& nest) { return nest.folders != 0 || nest.tabs != 0; });
    if (!holdsTabs) {
      enter(state::NothingFound{});
    } else {
      enter(state::List{std::move(*read), Source::safari});
    }
    co_return;
  }
  if (!read) {
    log::setup.notice("a chosen file: {}", import::problemName(read.error()));
    enter(state::Problem{sidebarFileCard(read.error())});
    co_return;
  }
  logRead(*read, "a chosen file", std::nullopt, isFirstRun_.peek(), ms);
  enter(state::List{std::move(*read), Source::file});
}

base::Task<void> SetupModel::applyImport() {
  // One apply at a time: a second press while the Nests are being made would make them twice.
  if (!is<state::List>(state_.peek()) || isApplying_.peek() || ticked_.peek().empty()) co_return;
  const state::List list = std::get<state::List>(state_.peek());
  const std::set<Row> ticked = ticked_.peek();
  std::vector<const vi::ImportNest*> chosen;
  for (const Row& row : ticked) {
    if (!row.isFavorites() && row.index >= 0 && static_cast<std::size_t>(row.index) < list.import.nests.size()) {
      chosen.push_back(&list.import.nests[static_cast<std::size_t>(row.index)]);
    }
  }
  const std::vector<vi::ImportTab> favorites =
      ticked.contains(Row::favorites()) ? list.import.favorites : std::vector<vi::ImportTab>{};
  const ApplyingMark applying(isApplying_);
  // An apply is a newer request than any chosen file still being read.
  ++fileRequest_;
  const std::uint64_t pass = pass_;
  const std::uint64_t changes = changes_;
  const auto start = clock_.continuous();

  std::vector<Nest> made;
  if (!chosen.empty()) {
    std::vector<vi::ImportNestRecord> records;
    for (const auto* nest : chosen) records.push_back(vi::ImportNestRecord{nest->name, nest->profile});
    const std::optional<std::string> replace = stillReplaceable(replacing_);
    std::optional<std::vector<Nest>> answer = co_await nests_.importNests(std::move(records), replace);
    if (!answer) {
      if (stillCurrent(pass, changes)) setState(state::ImportFailed{});
      co_return;
    }
    made = std::move(*answer);
  } else if (!nests_.isEditable()) {
    setState(state::ImportFailed{});
    co_return;
  }

  // Once the Nests are made, their tabs and the favourites follow whatever became of the card
  // meanwhile (its window may have closed): a Nest made without the tabs it was imported for, or in
  // the place of the user's own, would be a loss.
  Figures figures;
  figures.nests = static_cast<int>(made.size());
  int unsafeTabs = 0;
  for (const auto* nest : chosen) {
    figures.folders += static_cast<int>(nest->folders);
    figures.tabs += static_cast<int>(nest->tabs);
  }
  browser::BrowserModel* target = window();
  if (!target && frontWindow) target = frontWindow();
  for (std::size_t i = 0; i < std::min(made.size(), chosen.size()); ++i) {
    WebEntries entries = webEntries(chosen[i]->entries);
    unsafeTabs += entries.skipped;
    if (target) target->addImportedEntries(entries.entries, made[i].id);
  }
  figures.tabs -= unsafeTabs;
  WebPins pins = webPins(favorites);
  figures.favorites = static_cast<int>(pins.pages.size());
  if (!pins.pages.empty()) addPinned(std::move(pins.pages));
  if (unsafeTabs > 0 || pins.skipped > 0) {
    log::setup.notice("left out {} tabs and {} favourites that aren't web addresses", unsafeTabs, pins.skipped);
  }
  if (!stillCurrent(pass, changes)) {
    log::setup.notice("imported {} Nests, {} tabs and {} favourites after the setup moved on", figures.nests,
                      figures.tabs, figures.favorites);
    co_return;
  }
  firstImported_ = made.empty() ? std::string() : made.front().id;
  setState(state::Done{figures});
  log::setup.notice("imported {} Nests, {} tabs and {} favourites in {} ms", figures.nests, figures.tabs,
                    figures.favorites, millisecondsSince(start));
}

}  // namespace velmora::setup
