/*
 * Walks the setup model through its cards and checks, for each way in, which state it reaches,
 * what it read, what it logged and how often it asked for its window. Most tests run a table of
 * cases, each with a fresh Harness: arrange the fakes, start a pass with show(), act on the card,
 * then compare. The log recorder is made just before the step under test, because the whole list
 * of messages is compared and earlier lines would break the match. The manual clock is not moved
 * here, so logged durations read 0 ms. Together the tests cover the first read, the first run's
 * steps, chosen files, applying the ticked rows and when the only Nest may be replaced.
 */
#include <gtest/gtest.h>

#include <functional>

#include "shell/base/LogRecorder.hpp"
#include "shell/setup/SetupModel.hpp"
#include "shell/setup/tests/SetupFakes.hpp"

namespace velmora::setup {
namespace {

using namespace fakes;

// Tells which alternative of the state is held, so a failure shows two plain numbers before the
// full comparison.
std::size_t stateIndex(const State& state) { return state.index(); }

// A pass started by `show`: what it reads, where it ends and whether the card came up.
TEST(SetupModelTransitions, ShowAndTheFirstRead) {
  struct Case {
    std::string name;
    Browser browser;
    Pass pass;
    // Runs on the new Harness before show(), since the read takes its queued answer during show().
    std::function<void(Harness&)> arrange;
    State expected;
    std::vector<std::string> calls;
    int shows;
  };
  // Declared outside the table because some arrange lambdas capture it by reference and run later,
  // in the loop.
  vi::ChromeImport oneProfile;
  oneProfile.sidebar.nests.push_back(importNest("Home 2", {}));
  // Missing Arc data and unreadable Arc data both end as nothing found, while an unknown form or a
  // refused permission gets a problem card. When Nests can't be saved nothing is read: a later
  // pass shows the failure card, a first run closes without any card.
  const std::vector<Case> cases = {
      {"arc finds Spaces",
       Browser::arc,
       Pass::later,
       [](Harness& h) { h.source.arc.push_back(twoSpaces()); },
       state::List{twoSpaces(), Source::arc},
       {"arc"},
       1},
      {"arc finds nothing", Browser::arc, Pass::later, [](Harness&) {}, state::NothingFound{}, {"arc"}, 1},
      {"arc has no data",
       Browser::arc,
       Pass::later,
       [](Harness& h) { h.source.arc.push_back(std::unexpected(ImportProblem::noArcData)); },
       state::NothingFound{},
       {"arc"},
       1},
      {"arc in an unknown form",
       Browser::arc,
       Pass::later,
       [](Harness& h) { h.source.arc.push_back(std::unexpected(ImportProblem::unknownForm)); },
       state::Problem{ImportProblem::unknownForm},
       {"arc"},
       1},
      {"arc not readable",
       Browser::arc,
       Pass::later,
       [](Harness& h) { h.source.arc.push_back(std::unexpected(ImportProblem::notReadable)); },
       state::NothingFound{},
       {"arc"},
       1},
      {"chrome not allowed",
       Browser::chrome,
       Pass::later,
       [](Harness& h) { h.source.chrome.push_back(std::unexpected(ImportProblem::notAllowed)); },
       state::Problem{ImportProblem::notAllowed},
       {"chrome"},
       1},
      {"chrome finds a profile",
       Browser::chrome,
       Pass::later,
       [&](Harness& h) { h.source.chrome.push_back(oneProfile); },
       state::List{oneProfile.sidebar, Source::chrome},
       {"chrome"},
       1},
      {"chrome while Nests can't be saved",
       Browser::chrome,
       Pass::later,
       [](Harness& h) { h.nests.editable.set(false); },
       state::ImportFailed{},
       {},
       1},
      {"safari asks for its file first", Browser::safari, Pass::later, [](Harness&) {}, state::AwaitingFile{}, {}, 1},
      {"a first run while Nests can't be saved",
       Browser::arc,
       Pass::firstRun,
       [](Harness& h) { h.nests.editable.set(false); },
       state::Closed{},
       {},
       0},
      {"a first run only imports from Arc",
       Browser::chrome,
       Pass::firstRun,
       [&](Harness& h) { h.source.chrome.push_back(oneProfile); },
       state::List{oneProfile.sidebar, Source::chrome},
       {"chrome"},
       1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Harness h;
    c.arrange(h);
    h.show(c.browser, c.pass);
    EXPECT_EQ(stateIndex(h.model.state()), stateIndex(c.expected));
    EXPECT_EQ(h.model.state(), c.expected);
    EXPECT_EQ(h.source.calls, c.calls);
    EXPECT_EQ(h.shows, c.shows);
    // Holds for the two firstRun rows as well: one closes before it starts, and the one for Chrome
    // carries on as a later pass.
    EXPECT_FALSE(h.model.isFirstRun());
    // A list card starts with each of its rows ticked and belongs to the front window.
    if (is<state::List>(h.model.state())) {
      const auto rows = h.model.rows();
      EXPECT_EQ(h.model.ticked(), std::set<Row>(rows.begin(), rows.end()));
      EXPECT_EQ(h.model.window(), h.front.get());
    }
  }
}

TEST(SetupModelTransitions, ShowDoesNothingWhileAPassRuns) {
  Harness h;
  // Safari's pass waits for a file without reading anything, so it is still running when the
  // second show() comes.
  h.show(Browser::safari);
  h.show(Browser::chrome);
  EXPECT_EQ(h.model.browser(), Browser::safari);
  EXPECT_EQ(h.model.state(), State{state::AwaitingFile{}});
  // Chrome would have been recorded here had the second show() begun a read.
  EXPECT_TRUE(h.source.calls.empty());
  EXPECT_EQ(h.shows, 1);
}

// The first run: with nothing found the steps begin at once and no import card shows.
TEST(SetupModelTransitions, FirstRunSteps) {
  struct Case {
    std::string name;
    // None leaves the fake's queue empty, so the read succeeds with an empty sidebar; an error has
    // to be queued.
    std::optional<ImportRead<vi::SidebarImport>> read;
    bool alreadyDefault;
    State expected;
    std::vector<Step> steps;
    std::vector<std::string> lines;
    std::optional<std::string> caption;
  };
  // The import step is there only when the read found something, and the make-default step only
  // when Velmora isn't the default yet. With a single step left the caption drops its count: "Set
  // up Velmora" instead of "1 of 1".
  const std::vector<Case> cases = {
      {"nothing found",
       std::nullopt,
       false,
       state::MakeDefault{},
       {Step::makeDefault, Step::budget},
       {"read Arc's sidebar in 0 ms: nothing to import, setup didn't show", "setup steps: make the default, budget"},
       "Set up Velmora \u00b7 1 of 2"},
      {"not readable, already the default",
       std::unexpected(ImportProblem::notReadable),
       true,
       state::Budget{},
       {Step::budget},
       {"Arc's sidebar: notReadable, setup didn't show", "setup steps: budget"},
       "Set up Velmora"},
      {"something found, already the default",
       twoSpaces(),
       true,
       state::List{twoSpaces(), Source::arc},
       {Step::importing, Step::budget},
       {"read Arc's sidebar in 0 ms: 2 Arc Spaces, 1 folders, 3 tabs, 3 favourites, 0 skipped, setup shows",
        "setup steps: import, budget"},
       "Set up Velmora \u00b7 1 of 2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Harness h;
    if (c.read) h.source.arc.push_back(*c.read);
    // Set before show(), because the list of steps depends on it.
    h.defaultBrowser.isDefaultValue.set(c.alreadyDefault);
    log::LogRecorder recorder;
    h.show(Browser::arc, Pass::firstRun);
    EXPECT_TRUE(h.model.isFirstRun());
    EXPECT_EQ(h.model.state(), c.expected);
    EXPECT_EQ(h.model.steps(), c.steps);
    EXPECT_EQ(recorder.messages("setup"), c.lines);
    EXPECT_EQ(h.model.stepCaption(), c.caption);
    // One request for the window is enough, whichever card comes first.
    EXPECT_EQ(h.shows, 1);
  }
}

TEST(SetupModelTransitions, FirstRunGoesFromImportThroughMakeDefaultToBudget) {
  Harness h;
  h.source.arc.push_back(twoSpaces());
  h.show(Browser::arc, Pass::firstRun);
  // With something to import and another default browser, all three steps apply.
  ASSERT_EQ(h.model.steps(), (std::vector<Step>{Step::importing, Step::makeDefault, Step::budget}));
  h.apply();
  ASSERT_TRUE(is<state::Done>(h.model.state()));
  // Leaving the done card shows the first Nest made, M1, and goes on to the second of the three
  // steps.
  h.model.continueAfterImport();
  EXPECT_EQ(h.model.state(), State{state::MakeDefault{}});
  EXPECT_EQ(h.model.stepCaption(), "Set up Velmora \u00b7 2 of 3");
  EXPECT_EQ(h.shownNests, std::vector<std::string>{"M1"});

  // The program becomes the default elsewhere: the budget card follows without a press.
  log::LogRecorder recorder;
  // Set directly on the fake, without makeDefault(), to act as a change made outside the setup.
  // The model has to be watching the value to move on.
  h.defaultBrowser.isDefaultValue.set(true);
  settle();
  EXPECT_EQ(h.model.state(), State{state::Budget{}});
  EXPECT_EQ(recorder.messages("setup"),
            std::vector<std::string>{"make the default: Velmora became the default elsewhere"});
  // The quarter, at index 1, is picked before the user touches anything.
  EXPECT_EQ(h.model.picked(), 1);
  ASSERT_EQ(h.model.budgetRows().size(), 3u);
  // rfind with position 0 matches only at the start, so this checks the prefix and leaves the
  // memory size after it open.
  EXPECT_EQ(h.model.budgetRows()[1].words.rfind("Suggested: a quarter of this computer's ", 0), 0u);
  // The later cards reuse the window, so it isn't asked for again.
  EXPECT_EQ(h.shows, 1);
}

TEST(SetupModelTransitions, MakeDefaultAsksOnceAndMovesOnEitherWay) {
  for (const bool accepts : {true, false}) {
    Harness h;
    h.defaultBrowser.accepts = accepts;
    // Holds the desktop's answer back so that the second press arrives while the first is still
    // asking.
    h.defaultBrowser.gate.emplace();
    h.show(Browser::arc, Pass::firstRun);
    ASSERT_EQ(h.model.state(), State{state::MakeDefault{}});
    log::LogRecorder recorder;
    // Both presses are started before the main context runs; only one may reach the desktop.
    base::spawn(h.model.makeDefault(), h.model.lifetime());
    base::spawn(h.model.makeDefault(), h.model.lifetime());
    settle();
    EXPECT_EQ(h.defaultBrowser.asks, 1);
    h.defaultBrowser.gate->finish();
    settle();
    // A refusal is no dead end: the budget card follows both answers.
    EXPECT_EQ(h.model.state(), State{state::Budget{}});
    // With accepts true the default changes while the model asks, and that must not be logged a
    // second time as a change made elsewhere.
    EXPECT_EQ(recorder.messages("setup"),
              std::vector<std::string>{accepts ? "make the default: Velmora made the default"
                                               : "make the default: kept the other browser"});
  }
}

TEST(SetupModelTransitions, BudgetStepWritesWholeMegabytesAndCloses) {
  // The Harness has 16 GiB, which is 16384 MB: an eighth is 2048 and a quarter is 4096.
  for (const auto& [index, megabytes, line] : std::vector<std::tuple<int, std::int64_t, std::string>>{
           {0, 2048, "budget: set to the eighth, 2.00 GB"}, {1, 4096, "budget: set to the quarter, 4.00 GB"}}) {
    Harness h;
    h.defaultBrowser.isDefaultValue.set(true);
    h.show(Browser::arc, Pass::firstRun);
    ASSERT_EQ(h.model.state(), State{state::Budget{}});
    // There are three rows, 0 to 2, so 3 is out of range and the pick stays at 1.
    h.model.pick(3);
    EXPECT_EQ(h.model.picked(), 1);
    h.model.pick(index);
    log::LogRecorder recorder;
    h.model.setBudget();
    EXPECT_EQ(h.settings.memoryBudgetMB.peek(), megabytes);
    // A second Settings opened on the same file shows that the value reached the disk and not just
    // the object in memory.
    EXPECT_EQ(settings::Settings(h.settings.file()).memoryBudgetMB.peek(), megabytes);
    EXPECT_EQ(recorder.messages("setup"), std::vector<std::string>{line});
    // Setting the budget asks the application once for a new reading.
    EXPECT_EQ(h.readings, 1);
    EXPECT_EQ(h.model.state(), State{state::Closed{}});
    // Closing puts the pick back to the quarter, also after index 0 was chosen, and drops the
    // choices.
    EXPECT_EQ(h.model.picked(), 1);
    EXPECT_FALSE(h.model.budgetChoices());
  }
}

TEST(SetupModelTransitions, SkippingAndClosing) {
  {
    // "Not now" on the first-run budget card logs and closes without writing anything.
    Harness h;
    // Already the default and nothing to import, so the first run opens straight on the budget
    // card.
    h.defaultBrowser.isDefaultValue.set(true);
    h.show(Browser::arc, Pass::firstRun);
    log::LogRecorder recorder;
    h.model.skipStep();
    EXPECT_EQ(recorder.messages("setup"), std::vector<std::string>{"budget: skipped"});
    EXPECT_EQ(h.settings.memoryBudgetMB.peek(), 0);
    EXPECT_EQ(h.model.state(), State{state::Closed{}});
    // Closing does not clear the kind of pass; it can still be asked for afterwards.
    EXPECT_TRUE(h.model.isFirstRun());
  }
  {
    // Escape on the first-run list card moves to the next step.
    Harness h;
    h.source.arc.push_back(twoSpaces());
    h.show(Browser::arc, Pass::firstRun);
    log::LogRecorder recorder;
    h.model.skipStep();
    EXPECT_EQ(recorder.messages("setup"), std::vector<std::string>{"import: skipped"});
    EXPECT_EQ(h.model.state(), State{state::MakeDefault{}});
  }
  {
    // A later pass closes at once and logs nothing; the browser stays for the next look.
    Harness h;
    h.source.chrome.push_back(vi::ChromeImport{twoSpaces(), 0});
    h.show(Browser::chrome);
    log::LogRecorder recorder;
    h.model.skipStep();
    EXPECT_TRUE(recorder.messages("setup").empty());
    EXPECT_EQ(h.model.state(), State{state::Closed{}});
    EXPECT_EQ(h.model.browser(), Browser::chrome);
    // The ticks belong to the closed list and go with it, unlike the browser.
    EXPECT_TRUE(h.model.ticked().empty());
  }
  {
    // Closing another window leaves the card; closing its own closes the setup.
    Harness h;
    h.show(Browser::safari);
    // It shares the counters and the Nest id with the front window, so only the window's identity
    // can tell the two apart.
    browser::BrowserModel other(h.counters, "N1");
    h.model.windowClosing(other);
    EXPECT_EQ(h.model.state(), State{state::AwaitingFile{}});
    h.model.windowClosing(*h.front);
    EXPECT_EQ(h.model.state(), State{state::Closed{}});
  }
}

// Reading a chosen file: the card that asked stays while it reads; the result decides the card.
TEST(SetupModelTransitions, ChosenFiles) {
  struct Case {
    std::string name;
    Browser browser;
    ImportRead<vi::SidebarImport> read;
    State expected;
    std::string line;
  };
  // One Nest without entries and one favourite: the log counts both, yet a Safari export like this
  // ends as nothing found.
  vi::SidebarImport favouritesOnly;
  favouritesOnly.nests.push_back(importNest("Favorites", {}));
  favouritesOnly.favorites.push_back(tab("F", "https://f.example/"));
  // The card and the log may name different problems: noArcData in a chosen file shows as
  // notReadable and unknownForm as notASidebarFile, while the log keeps the reader's own word. An
  // empty sidebar file still gives a list card, unlike an empty read of Arc itself.
  const std::vector<Case> cases = {
      {"a sidebar file", Browser::arc, twoSpaces(), state::List{twoSpaces(), Source::file},
       "read a chosen file in 0 ms: 2 Arc Spaces, 1 folders, 3 tabs, 3 favourites, 0 skipped"},
      {"an empty sidebar file", Browser::arc, vi::SidebarImport{}, state::List{vi::SidebarImport{}, Source::file},
       "read a chosen file in 0 ms: no Arc Spaces, 0 folders, 0 tabs, 0 favourites, 0 skipped"},
      {"a newer sidebar file", Browser::arc, std::unexpected(ImportProblem::newer),
       state::Problem{ImportProblem::newer}, "a chosen file: newer"},
      {"an unreadable sidebar file", Browser::arc, std::unexpected(ImportProblem::noArcData),
       state::Problem{ImportProblem::notReadable}, "a chosen file: noArcData"},
      {"not a sidebar file", Browser::arc, std::unexpected(ImportProblem::unknownForm),
       state::Problem{ImportProblem::notASidebarFile}, "a chosen file: unknownForm"},
      {"a Safari export", Browser::safari, twoSpaces(), state::List{twoSpaces(), Source::safari},
       "read Safari's file in 0 ms: 2 Nests, 1 folders, 3 tabs, 3 favourites, 0 skipped"},
      {"a Safari export with favourites only", Browser::safari, favouritesOnly, state::NothingFound{},
       "read Safari's file in 0 ms: 1 Nest, 0 folders, 0 tabs, 1 favourites, 0 skipped"},
      {"a Safari file too large", Browser::safari, std::unexpected(ImportProblem::tooLarge),
       state::Problem{ImportProblem::tooLarge}, "Safari's file: tooLarge"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Harness h;
    // Arc reaches its file choice from the nothing-found card, which the empty queue brings about;
    // Safari asks for a file at once.
    if (c.browser == Browser::arc) {
      h.show(Browser::arc);
      ASSERT_EQ(h.model.state(), State{state::NothingFound{}});
      h.source.sidebarFiles.push_back(c.read);
    } else {
      h.show(Browser::safari);
      h.source.safariFiles.push_back(c.read);
    }
    log::LogRecorder recorder;
    h.chooseFile("/chosen/file");
    EXPECT_EQ(h.model.state(), c.expected);
    EXPECT_EQ(recorder.messages("setup"), std::vector<std::string>{c.line});
    // The result replaces the card in the window that is already up, without a second request to
    // show it.
    EXPECT_EQ(h.shows, 1);
  }
  {
    // Nothing is read while Nests can't be saved.
    Harness h;
    h.show(Browser::safari);
    // Turned off only after the card is up, so it is the file choice itself that has to check it
    // again.
    h.nests.editable.set(false);
    h.chooseFile("/chosen/file");
    EXPECT_EQ(h.source.calls, std::vector<std::string>{});
    EXPECT_EQ(h.model.state(), State{state::AwaitingFile{}});
  }
}

TEST(SetupModelTransitions, ApplyingTheTickedRows) {
  Harness h;
  h.source.arc.push_back(twoSpaces());
  h.show(Browser::arc);
  // Ticking Play (1) and Work (0) in that order still makes Work first.
  h.model.toggle(Row::nest(0));
  h.model.toggle(Row::nest(1));
  h.model.toggle(Row::nest(1));
  h.model.toggle(Row::nest(0));
  // The list has no eighth Nest, so this toggle must leave the selection as it was; the two
  // records below show that it did.
  h.model.toggle(Row::nest(7));
  log::LogRecorder recorder;
  h.apply();
  ASSERT_EQ(h.nests.imports.size(), 1u);
  const auto& [records, replacing] = h.nests.imports.front();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].name, "Work");
  EXPECT_EQ(records[1].name, "Play");
  EXPECT_EQ(replacing, std::nullopt);  // a later Arc import never replaces a Nest
  // The figures are Nests, folders, favourites and tabs, in that order.
  EXPECT_EQ(h.model.state(), (State{state::Done{Figures{2, 1, 3, 3}}}));
  EXPECT_EQ(h.model.firstImported(), "M1");
  // A and B: the tab inside the folder counts as a tab of the Nest too.
  EXPECT_EQ(h.front->tabsInNest("M1").size(), 2u);
  EXPECT_EQ(h.front->tabsInNest("M2").size(), 1u);
  // All three favourites go over in one call, not one call each.
  ASSERT_EQ(h.pinned.size(), 1u);
  EXPECT_EQ(h.pinned[0].size(), 3u);
  EXPECT_EQ(recorder.messages("setup"), std::vector<std::string>{"imported 2 Nests, 3 tabs and 3 favourites in 0 ms"});
  h.model.continueAfterImport();
  EXPECT_EQ(h.shownNests, std::vector<std::string>{"M1"});
  // A later pass has no further steps, so Continue ends it.
  EXPECT_EQ(h.model.state(), State{state::Closed{}});
}

TEST(SetupModelTransitions, ApplyEdgeCases) {
  {
    // Nothing ticked: nothing happens, nothing is logged.
    Harness h;
    h.source.arc.push_back(twoSpaces());
    h.show(Browser::arc);
    // Each row starts ticked, so one toggle apiece clears them all.
    for (Row row : h.model.rows()) h.model.toggle(row);
    EXPECT_EQ(h.model.importButtonTitle(), "Import");
    EXPECT_FALSE(h.model.canImport());
    log::LogRecorder recorder;
    h.apply();
    EXPECT_TRUE(recorder.messages("setup").empty());
    EXPECT_TRUE(is<state::List>(h.model.state()));
  }
  {
    // Favourites only: no Nest, an empty first import, and Continue shows no Nest.
    Harness h;
    h.source.arc.push_back(twoSpaces());
    h.show(Browser::arc);
    // Unticks both Nests and leaves the favourites row as the only one ticked.
    h.model.toggle(Row::nest(0));
    h.model.toggle(Row::nest(1));
    EXPECT_EQ(h.model.importButtonTitle(), "Import Favorites");
    h.apply();
    // With no Nest ticked the store isn't asked at all, not even with an empty list.
    EXPECT_TRUE(h.nests.imports.empty());
    EXPECT_EQ(h.model.state(), (State{state::Done{Figures{0, 0, 3, 0}}}));
    EXPECT_EQ(h.model.firstImported(), "");
    h.model.continueAfterImport();
    EXPECT_TRUE(h.shownNests.empty());
  }
  {
    // The store didn't make the Nests: nothing pinned, the failure card.
    Harness h;
    h.source.arc.push_back(twoSpaces());
    h.show(Browser::arc);
    // The fake still records the request but answers with none, which the model has to tell from
    // an empty list of Nests.
    h.nests.importSucceeds = false;
    h.apply();
    EXPECT_EQ(h.model.state(), State{state::ImportFailed{}});
    EXPECT_TRUE(h.pinned.empty());
    EXPECT_EQ(h.model.firstImported(), std::nullopt);
  }
  {
    // Favourites only while Nests can't be saved.
    Harness h;
    h.source.arc.push_back(twoSpaces());
    h.show(Browser::arc);
    h.model.toggle(Row::nest(0));
    h.model.toggle(Row::nest(1));
    // Saving stops after the list card came up, so Import has to check again, even though these
    // favourites need no new Nest.
    h.nests.editable.set(false);
    h.apply();
    EXPECT_EQ(h.model.state(), State{state::ImportFailed{}});
    EXPECT_TRUE(h.pinned.empty());
  }
}

// The only Nest, untouched, is replaced by a Chrome import or the first run; a touched one is not.
TEST(SetupModelTransitions, ReplaceableNest) {
  struct Case {
    std::string name;
    std::function<void(Harness&)> arrange;
    std::optional<std::string> replacing;
  };
  // Puts a page into the front window's first tab of N1, the tab that decides whether the Nest
  // counts as untouched.
  auto page = [](Harness& h, std::string url, bool canGoBack) {
    browser::PageState state;
    state.url = browser::Url::parse(url);
    state.canGoBack = canGoBack;
    h.front->tabsInNest("N1").front()->page.set(state);
  };
  // The Nest may go only if it is the sole one, has a single tab that is blank or on the welcome
  // page with nothing to go back to, shares its logins, keeps no data and has a front window to
  // look in. Each later row breaks one of these conditions.
  const std::vector<Case> cases = {
      {"a blank tab", [](Harness&) {}, "N1"},
      {"the welcome page", [&](Harness& h) { page(h, "velmora://welcome", false); }, "N1"},
      {"another page", [&](Harness& h) { page(h, "https://a.example/", false); }, std::nullopt},
      {"a page that can go back", [&](Harness& h) { page(h, "velmora://welcome", true); }, std::nullopt},
      {"two tabs", [](Harness& h) { h.front->appendTab("N1", h.front->makeTab()); }, std::nullopt},
      {"two Nests", [](Harness& h) { h.nests.nests.push_back(nest("N2", "Work")); }, std::nullopt},
      {"separate logins",
       [](Harness& h) {
         h.nests.nests[0].group = LoginGroup::separate(*Uuid::parse("7C1A4C6A-1D2B-4E3F-8A9B-0C1D2E3F4A5B"));
       },
       std::nullopt},
      {"kept data", [](Harness& h) { h.nests.nests[0].keepsData = true; }, std::nullopt},
      {"no window", [](Harness& h) { h.model.frontWindow = [] { return nullptr; }; }, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Harness h;
    c.arrange(h);
    // The failing read ends the pass on a problem card, which shows that the choice doesn't depend
    // on what the read finds.
    h.source.chrome.push_back(std::unexpected(ImportProblem::unknownForm));
    h.show(Browser::chrome);
    EXPECT_EQ(h.model.replacing(), c.replacing);
    // The Nest being replaced does not block its own name.
    ASSERT_EQ(h.source.namings.size(), 1u);
    // The names an imported Nest may not use. When N1 is to be replaced, "Home" is free and must
    // be missing here; otherwise it must be listed.
    const auto& taken = h.source.namings[0].taken;
    EXPECT_EQ(std::find(taken.begin(), taken.end(), "Home") != taken.end(), !c.replacing.has_value());
    EXPECT_EQ(h.source.namings[0].untitledNest, "Chrome");
    EXPECT_EQ(h.source.namings[0].untitledFolder, "Untitled folder");
  }
  {
    // Another window holding a tab of the Nest keeps it.
    Harness h;
    browser::BrowserModel other(h.counters, "N1");
    other.appendTab("N1", other.makeTab());
    // The model looks through the windows callback, which adds these to the front window.
    h.others.push_back(&other);
    h.show(Browser::chrome);
    EXPECT_EQ(h.model.replacing(), std::nullopt);
  }
  {
    // Replaceable before the read, but a second Nest appeared before Import: added beside.
    Harness h;
    h.source.chrome.push_back(vi::ChromeImport{twoSpaces(), 0});
    h.show(Browser::chrome);
    ASSERT_EQ(h.model.replacing(), "N1");
    // Added between the read and the import, so the answer found at show() is out of date and has
    // to be worked out again.
    h.nests.nests.push_back(nest("N2", "Work"));
    h.apply();
    EXPECT_EQ(h.nests.imports.front().second, std::nullopt);
  }
}

}  // namespace
}  // namespace velmora::setup
