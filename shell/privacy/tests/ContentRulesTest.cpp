/*
 * Runs content blocking over a temporary folder and a fake store, then checks three records: the
 * store's calls in order, the lists each page holds, and the log lines. Most tests build a Rules,
 * arrange its files and store, attach pages, call start() and turn the main loop until the load is
 * over. Three states are kept apart throughout: settled means that waiting callbacks have run,
 * loading that a load is still under way, and ready that the lists are there for pages. A gate in
 * the fake store holds its answers back, so that a test can act in the middle of a load.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "shell/base/LogRecorder.hpp"
#include "shell/base/tests/MainLoopTurns.hpp"
#include "shell/base/tests/TemporaryFolder.hpp"
#include "shell/privacy/ContentRules.hpp"
#include "shell/privacy/LayeredRuleStore.hpp"
#include "shell/privacy/tests/FakeRuleStore.hpp"

namespace velmora::privacy {
namespace {

using browser::ContentBlocking;
using ::testing::ElementsAre;
using testing::FakeRuleStore;
using testing::FakeTarget;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// The order of the entries is the order in which pages must get the lists. The counts, 2 and 1,
// are the ones the log lines print: each list file below holds a single rule, so the 2 logged for
// EasyList can only come from here.
constexpr std::string_view kManifest =
    R"({"lists":[{"name":"EasyList","file":"easylist.json","identifier":"easylist-1","rules":2},)"
    R"({"name":"EasyPrivacy","file":"easyprivacy.json","identifier":"easyprivacy-1","rules":1}]})";

void write(const std::filesystem::path& file, std::string_view text) {
  // Opening truncates, so a test can replace a file the fixture wrote. Binary mode keeps the bytes
  // as given, which the non-ASCII case needs.
  std::ofstream out(file, std::ios::binary);
  out << text;
}

// Content blocking over a folder with the two lists, a fake store and a clock that moves only when
// a compile takes time.
struct Rules {
  base::testing::TemporaryFolder folder;
  base::ManualClock clock;
  // Declared after the clock, whose address it takes: a compile moves that clock forward by
  // compileTime.
  std::shared_ptr<FakeRuleStore> store = std::make_shared<FakeRuleStore>(&clock);
  log::LogRecorder log;
  // The last member, so it is destroyed first, while the folder, clock, store and log still exist.
  std::unique_ptr<ContentRules> rules;

  // Writes valid files before the object is built. Tests may still change them until start():
  // removing the manifest after this constructor does make the load fail.
  explicit Rules(std::chrono::milliseconds bound = ContentRules::defaultSettleBound) {
    write(folder / "manifest.json", kManifest);
    write(folder / "easylist.json", R"([{"trigger":{"url-filter":"ad"},"action":{"type":"block"}}])");
    write(folder / "easyprivacy.json", R"([{"trigger":{"url-filter":"track"},"action":{"type":"block"}}])");
    rules = std::make_unique<ContentRules>(folder.path(), store, clock, bound);
  }

  // Asks for both conditions because one can hold without the other: after the time bound the
  // rules are settled while the load still runs.
  [[nodiscard]] bool settle() {
    return base::testing::turnUntil([&] { return rules->isSettled() && !rules->isLoading(); });
  }
  // Lets the load run to its end, old lists removed included.
  void finish() {
    EXPECT_TRUE(settle()) << "the rules never settled";
    // The removal of old lists may still be under way when settle() answers true, so the remaining
    // turns are run too.
    base::testing::runPendingTurns();
  }
  std::vector<std::string> lines() const { return log.messages("content-rules"); }
};

TEST(ContentRulesTest, FirstLaunchCompilesEachListGivesThemToPagesInOrderAndRemovesOldLists) {
  Rules f;
  // The manifest doesn't name this identifier, which is what makes it an old list.
  f.store->stored = {{"easylist-0", "old"}};
  // 3 * 1,048,576 + 5 is 3,145,733 bytes, logged as "3 MB". EasyPrivacy gets no size here, and its
  // log line leaves that part out.
  f.store->sizes = {{"easylist-1", 3 * 1'048'576 + 5}};
  // Each compile moves the clock by 1500 ms, so the first ends 1500 ms after launch and the second
  // at 3000 ms, while each is logged as taking 1500 ms.
  f.store->compileTime = std::chrono::milliseconds(1500);
  auto early = std::make_shared<FakeTarget>();
  // This page is attached before there are any lists and must be handed them when the load ends;
  // the later page gets them inside attach() itself.
  f.rules->attach(early);
  int waited = 0;
  f.rules->whenSettled([&] { ++waited; });

  f.rules->start(ContentBlocking::on);
  EXPECT_TRUE(f.rules->isLoading());
  EXPECT_FALSE(f.rules->isSettled());
  f.finish();

  EXPECT_EQ(waited, 1);
  EXPECT_TRUE(f.rules->isReady());
  EXPECT_THAT(early->lists, ElementsAre("easylist-1", "easyprivacy-1"));
  auto late = std::make_shared<FakeTarget>();
  f.rules->attach(late);
  EXPECT_THAT(late->lists, ElementsAre("easylist-1", "easyprivacy-1"));
  // With no gate the fake answers without waiting, so the first list is compiled before the second
  // is looked up. Stored identifiers are asked for only after both lists are in, and just the one
  // the manifest doesn't name is removed.
  EXPECT_THAT(f.store->calls, ElementsAre("lookUp easylist-1", "compile easylist-1", "lookUp easyprivacy-1",
                                          "compile easyprivacy-1", "storedIdentifiers", "remove easylist-0"));
  EXPECT_THAT(f.lines(), ElementsAre("Compiled the EasyList list, 2 rules, in 1500 ms, 3 MB on disk, 1500 ms after "
                                     "launch",
                                     "Compiled the EasyPrivacy list, 1 rules, in 1500 ms, 3000 ms after launch",
                                     "Removed an old list, easylist-0"));
  // The compiled text is the file's, whole.
  EXPECT_THAT(f.store->stored[0].second, HasSubstr("\"url-filter\":\"ad\""));
}

TEST(ContentRulesTest, LaterLaunchFindsTheCompiledListsAndCompilesNothing) {
  Rules f;
  // Stored in the reverse of the manifest's order, to show that pages get the lists in the
  // manifest's order and not the store's.
  f.store->stored = {{"easyprivacy-1", ""}, {"easylist-1", ""}};
  auto page = std::make_shared<FakeTarget>();
  f.rules->attach(page);
  f.rules->start(ContentBlocking::on);
  f.finish();
  EXPECT_THAT(page->lists, ElementsAre("easylist-1", "easyprivacy-1"));
  // The store is still asked what it holds, but the manifest names both identifiers, so no removal
  // follows.
  EXPECT_THAT(f.store->calls, ElementsAre("lookUp easylist-1", "lookUp easyprivacy-1", "storedIdentifiers"));
  EXPECT_THAT(f.lines(), ElementsAre("Found the EasyList list, 2 rules, in 0 ms, 0 ms after launch",
                                     "Found the EasyPrivacy list, 1 rules, in 0 ms, 0 ms after launch"));
}

TEST(ContentRulesTest, ListsTheStoreDoesNotHoldCompileSideBySide) {
  Rules f;
  // Holds back compiles only; lookups answer at once and find nothing, which sends both lists on
  // to compile.
  f.store->compileGate = base::Completion();
  f.rules->start(ContentBlocking::on);
  // Both compiles are under way before either has answered.
  ASSERT_TRUE(base::testing::turnUntil([&] { return f.store->compiling == 2; }));
  EXPECT_FALSE(f.rules->isSettled());
  // Lets both compiles go on together: each waits on its own copy of this Completion, so the
  // copies have to share one state.
  f.store->compileGate->finish();
  f.finish();
  EXPECT_TRUE(f.rules->isReady());
  EXPECT_THAT(f.store->calls, ElementsAre("lookUp easylist-1", "compile easylist-1", "lookUp easyprivacy-1",
                                          "compile easyprivacy-1", "storedIdentifiers"));
}

TEST(ContentRulesTest, ListsCompiledWithTheProgramAreFoundFirstAndNeverRemoved) {
  Rules f;
  auto shipped = std::make_shared<FakeRuleStore>();
  // The shipped EasyPrivacy was compiled by another version of the engine, which refuses it.
  shipped->stored = {{"easylist-1", ""}, {"easyprivacy-1", ""}, {"easylist-0", ""}};
  // A failing lookup wins over the stored entry in the fake, so this list is held by the shipped
  // store and still can't be used.
  shipped->lookupFails = {"easyprivacy-1"};
  f.store->stored = {{"easylist-0", "old"}};
  f.store->sizes = {{"easyprivacy-1", 2 * 1'048'576}};
  // Replaces the fixture's object before start(), with the shipped store as the first layer and
  // the fixture's store as the second.
  f.rules =
      std::make_unique<ContentRules>(f.folder.path(), std::make_shared<LayeredRuleStore>(shipped, f.store), f.clock);
  auto page = std::make_shared<FakeTarget>();
  f.rules->attach(page);
  f.rules->start(ContentBlocking::on);
  f.finish();
  EXPECT_THAT(page->lists, ElementsAre("easylist-1", "easyprivacy-1"));
  // Only lookups reach the shipped store. It holds easylist-0 as well, yet is never asked for its
  // identifiers or told to remove one.
  EXPECT_THAT(shipped->calls, ElementsAre("lookUp easylist-1", "lookUp easyprivacy-1"));
  // EasyList was found in the first layer, so this store never hears of it. EasyPrivacy failed
  // there, is looked up here, isn't held and is compiled into this store.
  EXPECT_THAT(f.store->calls,
              ElementsAre("lookUp easyprivacy-1", "compile easyprivacy-1", "storedIdentifiers", "remove easylist-0"));
  EXPECT_THAT(f.lines(), ElementsAre("Found the EasyList list, 2 rules, in 0 ms, 0 ms after launch",
                                     "Compiled the EasyPrivacy list, 1 rules, in 0 ms, 2 MB on disk, 0 ms after launch",
                                     "Removed an old list, easylist-0"));
}

TEST(ContentRulesTest, AFailedLookupCompilesTheListInstead) {
  Rules f;
  f.store->stored = {{"easylist-1", ""}, {"easyprivacy-1", ""}};
  f.store->lookupFails = {"easylist-1"};
  f.rules->start(ContentBlocking::on);
  f.finish();
  EXPECT_TRUE(f.rules->isReady());
  // The fake's compile() appends without replacing, so it now holds easylist-1 twice. The manifest
  // names that identifier, so neither copy is removed.
  EXPECT_THAT(f.store->calls,
              ElementsAre("lookUp easylist-1", "compile easylist-1", "lookUp easyprivacy-1", "storedIdentifiers"));
}

TEST(ContentRulesTest, EveryFailureLeavesBlockingOffAndSettled) {
  struct Case {
    const char* name;
    std::function<void(Rules&)> arrange;
    std::string line;
  };
  // Where one list is at fault it is EasyPrivacy, while EasyList is in order. The page must still
  // end with no lists: a load hands over both or none.
  const std::vector<Case> cases{
      // GLib's message names the missing file: only its domain and code show.
      {"no manifest", [](Rules& f) { std::filesystem::remove(f.folder / "manifest.json"); },
       "the manifest couldn't be read, g-io-error-quark 1: <private>"},
      {"manifest not JSON", [](Rules& f) { write(f.folder / "manifest.json", "{lists"); }, "Content blocking is off: "},
      {"manifest without rules",
       [](Rules& f) { write(f.folder / "manifest.json", R"({"lists":[{"name":"A","file":"a","identifier":"a"}]})"); },
       "Content blocking is off: "},
      {"list file missing", [](Rules& f) { std::filesystem::remove(f.folder / "easyprivacy.json"); },
       "the list file couldn't be read, g-file-error-quark 4: <private>"},
      {"list not ASCII", [](Rules& f) { write(f.folder / "easyprivacy.json", "[\"caf\xc3\xa9\"]"); },
       "Content blocking is off: The EasyPrivacy list isn't ASCII"},
      {"compile fails", [](Rules& f) { f.store->compileFails = {"easyprivacy-1"}; },
       "Content blocking is off: the rules didn't compile"},
      {"compile answers no list", [](Rules& f) { f.store->compileAnswersNothing = {"easyprivacy-1"}; },
       "Content blocking is off: WebKit compiled no EasyPrivacy list"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rules f;
    // Runs after the fixture has written its valid files and before start(), so each case spoils
    // exactly one thing.
    c.arrange(f);
    auto page = std::make_shared<FakeTarget>();
    f.rules->attach(page);
    f.rules->start(ContentBlocking::on);
    ASSERT_TRUE(f.settle());
    base::testing::runPendingTurns();
    EXPECT_FALSE(f.rules->isReady());
    EXPECT_FALSE(f.rules->isLoading());
    EXPECT_THAT(page->lists, IsEmpty());
    ASSERT_FALSE(f.lines().empty());
    EXPECT_THAT(f.lines().back(), HasSubstr(c.line));
    // Checked apart from the case's own text, because the two cases about unreadable files leave
    // this prefix out.
    EXPECT_THAT(f.lines().back(), HasSubstr("Content blocking is off: "));
    EXPECT_EQ(f.log.lines().back().level, G_LOG_LEVEL_WARNING);
    // Nothing is removed after a failure, and nothing is tried again.
    EXPECT_THAT(f.store->calls, ::testing::Not(::testing::Contains("storedIdentifiers")));
  }
}

TEST(ContentRulesTest, WithoutFolderOrStoreBlockingSettlesOff) {
  // Each round lacks one of the two: first the folder, with a store present, then the store, with
  // a folder present.
  for (bool hasFolder : {false, true}) {
    base::ManualClock clock;
    log::LogRecorder log;
    base::testing::TemporaryFolder folder;
    ContentRules rules(hasFolder ? std::optional(folder.path()) : std::nullopt,
                       hasFolder ? nullptr : std::make_shared<FakeRuleStore>(), clock);
    rules.start(ContentBlocking::on);
    // Holds right after start(), without a turn of the main loop, as there is nothing to wait for.
    EXPECT_TRUE(rules.isSettled());
    EXPECT_FALSE(rules.isLoading());
    EXPECT_THAT(log.messages("content-rules"),
                ElementsAre("Content blocking is off: no lists beside the program, or no store"));
  }
}

TEST(ContentRulesTest, StartingOffSettlesAtOnceAndAsksTheStoreNothing) {
  Rules f;
  f.rules->start(ContentBlocking::off);
  EXPECT_TRUE(f.rules->isSettled());
  bool heard = false;
  // Once the rules are settled, a callback runs inside this call and isn't queued for a later
  // turn.
  f.rules->whenSettled([&] { heard = true; });
  EXPECT_TRUE(heard);
  base::testing::runPendingTurns();
  EXPECT_THAT(f.store->calls, IsEmpty());
  EXPECT_THAT(f.lines(), ElementsAre("Content blocking is off (Block ads and trackers)"));
}

TEST(ContentRulesTest, TurningOffWhileLoadingDropsWhatTheLoadFinds) {
  Rules f;
  f.store->gate.emplace();
  auto page = std::make_shared<FakeTarget>();
  f.rules->attach(page);
  f.rules->start(ContentBlocking::on);
  // Lets the load reach the closed gate, so that turning off really interrupts a load under way.
  base::testing::runPendingTurns();
  f.rules->setEnabled(ContentBlocking::off);
  // Turning off settles the rules at once, although the store hasn't answered yet and the old load
  // is still suspended.
  EXPECT_TRUE(f.rules->isSettled());
  EXPECT_FALSE(f.rules->isLoading());
  f.store->gate->finish();
  // The overtaken load still finds its lists, and then drops them.
  ASSERT_TRUE(base::testing::turnUntil([&] { return f.lines().size() == 4; }));
  EXPECT_FALSE(f.rules->isReady());
  EXPECT_THAT(page->lists, IsEmpty());
  // The four lines are the switch-off, one for each list the load still got, and the drop. The
  // switch-off comes first because the store answered only afterwards.
  EXPECT_EQ(f.lines().front(), "Content blocking turned off (Block ads and trackers)");
  EXPECT_EQ(f.lines().back(), "Dropped the lists: content blocking turned off meanwhile");
}

TEST(ContentRulesTest, TurningOffTakesTheListsFromEveryPageAndTurningOnLoadsThemAgain) {
  Rules f;
  auto shown = std::make_shared<FakeTarget>();
  auto reloaded = std::make_shared<FakeTarget>();
  f.rules->attach(shown);
  f.rules->attach(reloaded);
  f.rules->start(ContentBlocking::on);
  f.finish();
  f.rules->pause(reloaded);
  EXPECT_THAT(reloaded->lists, IsEmpty());
  f.log.clear();
  // Cleared together with the log, so the checks at the end see the second load alone.
  f.store->calls.clear();

  f.rules->setEnabled(ContentBlocking::off);
  EXPECT_THAT(shown->lists, IsEmpty());
  // One removal came from pause() and the second from turning off, so turning off reaches paused
  // pages as well.
  EXPECT_EQ(reloaded->removals, 2);
  EXPECT_FALSE(f.rules->isReady());
  // The compiled list stays in the store, which is why turning on again needs lookups and no
  // compile.
  EXPECT_TRUE(f.store->holds("easylist-1"));

  f.rules->setEnabled(ContentBlocking::on);
  f.finish();
  EXPECT_TRUE(f.rules->isReady());
  EXPECT_THAT(shown->lists, ElementsAre("easylist-1", "easyprivacy-1"));
  // A pause outlasts turning off and on; only another attach() would bring the lists back to this
  // page.
  EXPECT_THAT(reloaded->lists, IsEmpty());
  // Only a load at launch removes old lists.
  EXPECT_THAT(f.store->calls, ElementsAre("lookUp easylist-1", "lookUp easyprivacy-1"));
  EXPECT_THAT(f.lines(), ElementsAre("Content blocking turned off (Block ads and trackers), its lists let go",
                                     "Content blocking turned on (Block ads and trackers)",
                                     "Found the EasyList list, 2 rules, in 0 ms, 0 ms after turning on",
                                     "Found the EasyPrivacy list, 1 rules, in 0 ms, 0 ms after turning on"));
}

TEST(ContentRulesTest, TurningOnWhileLoadingOrReadyDoesNothing) {
  Rules f;
  f.store->gate.emplace();
  f.rules->start(ContentBlocking::on);
  // The number must stay the same through both calls below, one during the load and one after it,
  // which shows that neither began a new load.
  const auto generation = f.rules->generation();
  f.rules->setEnabled(ContentBlocking::on);
  EXPECT_EQ(f.rules->generation(), generation);
  f.store->gate->finish();
  f.finish();
  f.rules->setEnabled(ContentBlocking::on);
  EXPECT_EQ(f.rules->generation(), generation);
  EXPECT_THAT(f.lines(), ::testing::Not(::testing::Contains(HasSubstr("turned on"))));
}

TEST(ContentRulesTest, APausedPageGetsTheListsBackWhenAttachedAgain) {
  Rules f;
  f.rules->start(ContentBlocking::on);
  f.finish();
  auto page = std::make_shared<FakeTarget>();
  f.rules->attach(page);
  f.rules->pause(page);
  EXPECT_THAT(page->lists, IsEmpty());
  // Attaching ends the pause, and as the rules are ready the page gets both lists within this
  // call.
  f.rules->attach(page);
  EXPECT_THAT(page->lists, ElementsAre("easylist-1", "easyprivacy-1"));
  // A page that went is simply gone from both sets.
  page.reset();
  // Turning off takes the lists from the pages, so it has to cope with one that was destroyed
  // while still registered.
  f.rules->setEnabled(ContentBlocking::off);
}

TEST(ContentRulesTest, AStoreThatDoesNotAnswerSettlesAfterTheBoundAndHandsTheListsOverLater) {
  // The bound runs on real time: the fixture's clock moves only in a compile, and the gate lets
  // none get that far.
  Rules f(std::chrono::milliseconds(50));
  f.store->gate.emplace();
  int waited = 0;
  f.rules->whenSettled([&] { ++waited; });
  f.rules->start(ContentBlocking::on);
  ASSERT_TRUE(base::testing::turnUntil([&] { return f.rules->isSettled(); }));
  EXPECT_EQ(waited, 1);
  EXPECT_TRUE(f.rules->isLoading());
  EXPECT_FALSE(f.rules->isReady());
  ASSERT_EQ(f.lines().size(), 1u);
  EXPECT_THAT(f.lines()[0], HasSubstr("Content blocking settled without the EasyList list"));
  // A page made meanwhile loads without blockers and gets them once the store answers.
  auto page = std::make_shared<FakeTarget>();
  f.rules->attach(page);
  EXPECT_THAT(page->lists, IsEmpty());
  f.store->gate->finish();
  ASSERT_TRUE(base::testing::turnUntil([&] { return f.rules->isReady(); }));
  EXPECT_THAT(page->lists, ElementsAre("easylist-1", "easyprivacy-1"));
  // The load ended long after the bound had settled the rules, and the callback still isn't run a
  // second time.
  EXPECT_EQ(waited, 1);
}

TEST(ContentRulesTest, AnAnswerWithinTheBoundSettlesNothingEarly) {
  Rules f(std::chrono::milliseconds(50));
  f.store->stored = {{"easylist-1", ""}, {"easyprivacy-1", ""}};
  f.rules->start(ContentBlocking::on);
  f.finish();
  // Turns well past the 50 ms bound, so a timer left running after the load would have fired and
  // logged its line by now.
  base::testing::turnFor(std::chrono::milliseconds(120));
  EXPECT_THAT(f.lines(), ::testing::Not(::testing::Contains(HasSubstr("settled without"))));
}

}  // namespace
}  // namespace velmora::privacy
