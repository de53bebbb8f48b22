/*
 * Checks the search in a page: when it opens, what it asks of the page, and which late answers
 * still count. The searches are tasks; a test runs one to its end with runUntilDone, or starts it
 * with spawn so that something else can happen before its answer.
 */
#include <gtest/gtest.h>

#include "shell/base/Sleep.hpp"
#include "shell/base/Task.hpp"
#include "shell/base/tests/MainLoopTurns.hpp"
#include "shell/browser/tests/ModelTestSupport.hpp"
#include "shell/interface/CoreOperations.hpp"

namespace velmora::browser {
namespace {

using namespace testing;
using namespace std::chrono_literals;

struct FindFixture : ModelFixture {
  TabRef tab = addLoaded("A", "https://a.example/");
  FindFixture() { model.setActiveTab(tab->id); }
  // Valid only while the tab has a hosted page; otherwise this dereferences null.
  FakeNavigator& page() { return *pages->hosted[tab->id]; }
  // Asks the core for the text, so the expectations do not depend on its wording.
  std::optional<std::string> label(bool found, std::optional<std::uint32_t> place, std::uint32_t total, bool over) {
    return velmora::core::findLabel(found, place, total, over);
  }
};

// Run with runUntilDone, it gives spawned tasks this much time to finish.
base::Task<void> pause(std::chrono::milliseconds delay) { co_await base::sleepFor(delay); }

TEST(FindInPage, OnlyOnAnAwakePageWithoutError) {
  FindFixture f;
  f.model.findInPage();
  EXPECT_EQ(f.tab->find.peek(), FindState{});
  auto resting = f.addResting("A", "https://r.example/");
  f.model.setActiveTab(resting->id);
  EXPECT_FALSE(f.model.canFindInPage());
  f.model.findInPage();
  EXPECT_EQ(resting->find.peek(), std::nullopt);
}

// find does not create a state by itself; findInPage must come first. The new state has empty
// words, so an empty search changes nothing and there is nothing to step through.
TEST(FindInPage, NothingWithoutAFindStateOrForTheSameWords) {
  FindFixture f;
  base::runUntilDone(f.model.find("word"));
  EXPECT_EQ(f.tab->find.peek(), std::nullopt);
  f.model.findInPage();
  f.pages->calls.clear();
  base::runUntilDone(f.model.find(""));
  base::runUntilDone(f.model.findNext());
  base::runUntilDone(f.model.findPrevious());
  EXPECT_TRUE(f.pages->calls.empty());
}

TEST(FindInPage, FoundCountsAndLabels) {
  FindFixture f;
  f.model.findInPage();
  f.page().countAnswer = MatchCount{2, 5, false};
  base::runUntilDone(f.model.find("word"));
  EXPECT_EQ(f.tab->find.peek(), (FindState{"word", true, f.label(true, 2, 5, false)}));
  // A negative total is labelled as 0, so -3 gives the same label as 0 would.
  f.page().countAnswer = MatchCount{std::nullopt, -3, true};
  base::runUntilDone(f.model.findPrevious());
  EXPECT_EQ(f.tab->find.peek()->label, f.label(true, std::nullopt, 0, true));
  EXPECT_EQ(f.pages->calls.back(), "page: count word 1000");
  f.page().findAnswer = false;
  base::runUntilDone(f.model.findNext());
  EXPECT_EQ(f.tab->find.peek(), (FindState{"word", false, f.label(false, std::nullopt, 0, false)}));
  // Clearing the words clears at once without asking the page.
  f.pages->calls.clear();
  base::runUntilDone(f.model.find(""));
  EXPECT_EQ(f.tab->find.peek(), FindState{});
  EXPECT_TRUE(f.pages->calls.empty());
}

TEST(FindInPage, AnAnswerForReplacedWordsArrivingLateIsDropped) {
  FindFixture f;
  f.model.findInPage();
  f.page().countAnswer = MatchCount{1, 1, false};
  // The first search waits 40 ms, the second not at all. runPendingTurns below lets "ab" reach the
  // page first, so it draws the long delay and answers after "abc".
  f.page().findDelays = {40ms, 0ms};
  base::spawn(f.model.find("ab"), f.model.lifetime());
  base::testing::runPendingTurns();
  base::runUntilDone(f.model.find("abc"));
  EXPECT_EQ(f.tab->find.peek()->words, "abc");
  const auto newer = f.tab->find.peek();
  f.page().findAnswer = false;  // the late answer would say not found
  base::runUntilDone(pause(80ms));
  EXPECT_EQ(f.tab->find.peek(), newer);
}

TEST(FindInPage, AnAnswerAfterACommitIsDroppedAndRefreshWaitsForASearch) {
  FindFixture f;
  f.model.findInPage();
  f.page().findDelays = {40ms};
  base::spawn(f.model.find("ab"), f.model.lifetime());
  base::testing::runPendingTurns();
  // The commit makes the running search stale: its answer is dropped, the words stay, and
  // refreshFind has no result to renew.
  f.model.pageCommitted(f.tab->id);
  base::runUntilDone(pause(80ms));
  EXPECT_EQ(f.tab->find.peek(), (FindState{"ab", false, std::nullopt}));
  f.pages->calls.clear();
  base::runUntilDone(f.model.refreshFind());
  EXPECT_TRUE(f.pages->calls.empty());
}

TEST(FindInPage, RefreshRenewsOnlyTheLabel) {
  FindFixture f;
  f.model.findInPage();
  f.page().countAnswer = MatchCount{1, 3, false};
  base::runUntilDone(f.model.find("ab"));
  f.page().countAnswer = MatchCount{1, 4, false};
  base::runUntilDone(f.model.refreshFind());
  EXPECT_EQ(f.tab->find.peek(), (FindState{"ab", true, f.label(true, 1, 4, false)}));
}

}  // namespace
}  // namespace velmora::browser
