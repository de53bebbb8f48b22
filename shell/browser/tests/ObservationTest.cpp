/*
 * Counts how often trackers over the address text, the rows and a tab's title run again after
 * writes to the model.
 */
#include <gtest/gtest.h>

#include "shell/base/Tracker.hpp"
#include "shell/base/tests/MainLoopTurns.hpp"
#include "shell/browser/tests/ModelTestSupport.hpp"

namespace velmora::browser {
namespace {

using namespace testing;

// Views follow the model through trackers: a real change re-runs them once, an equal write never.
TEST(Observation, ViewsHearOfRealChangesOnly) {
  ModelFixture f;
  auto tab = f.add("A");
  f.model.setActiveTab(tab->id);
  base::Tracker address([&] { (void)f.model.addressText(); });
  base::Tracker sidebar([&] { (void)f.model.rows(); });
  base::Tracker title([&] { (void)tab->title(); });
  // Lets outstanding runs finish first, so the counts taken next are a settled starting point.
  base::testing::runPendingTurns();
  const unsigned addressRuns = address.runCount();
  const unsigned sidebarRuns = sidebar.runCount();
  const unsigned titleRuns = title.runCount();

  f.model.setAddressText(f.model.addressText());
  tab->page.set(tab->page.peek());
  base::testing::runPendingTurns();
  EXPECT_EQ(address.runCount(), addressRuns);
  EXPECT_EQ(title.runCount(), titleRuns);

  // Three writes fall into one turn, and each tracker may answer with just a single run, whichever
  // of them it reads.
  f.model.appendTab("A", f.model.makeTab());
  PageState page;
  page.title = "Now titled";
  tab->page.set(page);
  f.model.setAddressText("typed");
  base::testing::runPendingTurns();
  EXPECT_EQ(sidebar.runCount(), sidebarRuns + 1);
  EXPECT_EQ(title.runCount(), titleRuns + 1);
  EXPECT_EQ(address.runCount(), addressRuns + 1);
}

}  // namespace
}  // namespace velmora::browser
