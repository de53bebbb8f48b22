/*
 * Tests the model behind a view of website data: a summary of sites and size, a list of sites by
 * login group, a search over it, and removals. Counting asks the stores for their records and then
 * for bytes, while a removal acts on the stores and then lists the sites again. Because operations
 * can overlap, tests hold one at a gate, run another, and then let the first finish to see whether
 * its late answer is dropped. The noted store calls and the log lines show what ran and in what
 * order, and a manual clock makes the logged durations exact.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "shell/base/Clock.hpp"
#include "shell/base/LogRecorder.hpp"
#include "shell/base/tests/MainLoopTurns.hpp"
#include "shell/interface/CoreOperations.hpp"
#include "shell/privacy/SiteData.hpp"
#include "shell/privacy/tests/SiteDataFakes.hpp"

namespace velmora::privacy {
namespace {

using namespace testing;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

const std::vector<std::string> cookies{"WKWebsiteDataTypeCookies"};
const std::vector<std::string> storage{"WKWebsiteDataTypeLocalStorage"};

class SiteDataTest : public ::testing::Test {
 protected:
  SiteDataTest() : model_(stores_, nests_, clock_) {}

  // Lets spawned tasks run until they are done or wait at a gate.
  void settle() { base::testing::runPendingTurns(); }
  // Runs a model operation as a spawned task, so that a test can act while it waits.
  void start(base::Task<void> task) { base::spawn(std::move(task), owner_); }
  std::vector<std::string> lines() const { return log_.messages("site-data"); }
  std::vector<std::string> errorLines() const {
    // Failures are told from ordinary lines by their level, which is warning; lines() gives both
    // kinds together.
    std::vector<std::string> out;
    for (const auto& line : log_.lines())
      if (line.category == "site-data" && line.level == G_LOG_LEVEL_WARNING) out.push_back(line.message);
    return out;
  }
  std::vector<std::string> sitesShown() const {
    std::vector<std::string> out;
    // Rows come out in the order of the list with their group in front, so the same site in two
    // groups gives two distinct texts.
    for (const SiteDataGroup& group : model_.list().groups()) {
      for (const SiteDataRow& row : group.rows) out.push_back(groupName(group.group) + ":" + row.site);
    }
    return out;
  }
  void showList() {
    base::runUntilDone(model_.loadList());
    // Forgets the calls and log lines of the loading itself, so that a test sees only what its own
    // operation adds.
    stores_.calls.clear();
    log_.clear();
  }

  log::LogRecorder log_;
  base::ManualClock clock_;
  FakeSiteDataStores stores_;
  FakeSiteDataNests nests_;
  // Built from the stores, the Nests and the clock, so it has to be declared after them. The owner
  // of spawned tasks follows it and is therefore destroyed first, before the model the tasks work
  // on.
  SiteData model_;
  base::Lifetime owner_;
};

TEST_F(SiteDataTest, StartsCountingWithAHiddenList) {
  // Compared with the core's own text, so a change of wording there doesn't break the test.
  EXPECT_EQ(model_.summary(), (SiteDataSummary{core::siteDataCounting(), std::nullopt}));
  EXPECT_FALSE(model_.summary().text.empty());
  EXPECT_EQ(model_.list(), SiteDataList::hidden());
  EXPECT_EQ(model_.query(), "");
  EXPECT_EQ(model_.siteCount(), 0);
}

struct CountedCase {
  const char* name;
  std::vector<Nest> nests;
  bool editable;
  std::vector<std::string> groups;
  std::vector<std::string> kept;
};

TEST_F(SiteDataTest, CountedGroupsPutSharedFirstThenUsedThenKept) {
  // A group counts as kept only if no Nest uses it. In the second case the Nests use 2, shared, 1
  // and 2 again, which gives shared, 2, 1. In the fourth, group 1 is kept by one Nest but used by
  // another, so it appears once, among the used groups, and the kept list stays empty.
  const std::vector<CountedCase> cases{
      {"only shared", {nestOn("A", LoginGroup::shared())}, true, {"shared"}, {}},
      {"used in Nest order, once each",
       {nestOn("A", separate(2)), nestOn("B", LoginGroup::shared()), nestOn("C", separate(1)),
        nestOn("D", separate(2))},
       true,
       {"shared", "000000000002", "000000000001"},
       {}},
      {"kept groups after the used ones",
       {nestOn("A", LoginGroup::shared(), uuid(7)), nestOn("B", separate(1))},
       true,
       {"shared", "000000000001", "000000000007"},
       {"000000000007"}},
      {"a kept group another Nest uses adds nothing",
       {nestOn("A", LoginGroup::shared(), uuid(1)), nestOn("B", separate(1))},
       true,
       {"shared", "000000000001"},
       {}},
      {"two Nests keeping one group add it once",
       {nestOn("A", LoginGroup::shared(), uuid(3)), nestOn("B", LoginGroup::shared(), uuid(3))},
       true,
       {"shared", "000000000003"},
       {"000000000003"}},
      {"Nests not editable: shared only",
       {nestOn("A", separate(1)), nestOn("B", LoginGroup::shared(), uuid(3))},
       false,
       {"shared"},
       {}},
  };
  for (const CountedCase& c : cases) {
    // The one model serves every case, since it looks at the Nests again on each call.
    nests_.nests = c.nests;
    nests_.editable = c.editable;
    auto [groups, kept] = model_.countedGroups();
    std::vector<std::string> groupNames, keptNames;
    for (const LoginGroup& group : groups) groupNames.push_back(groupName(group));
    for (const Uuid& id : kept) keptNames.push_back(groupName(LoginGroup::separate(id)));
    EXPECT_EQ(groupNames, c.groups) << c.name;
    EXPECT_EQ(keptNames, c.kept) << c.name;
  }
}

TEST_F(SiteDataTest, CountSetsTheSummaryAndReleasesKeptStoresWhileTheListIsHidden) {
  nests_.nests = {nestOn("Home", LoginGroup::shared(), uuid(7)), nestOn("Work", separate(1))};
  // Four records but three different names: news.test is in two groups and counts once. The log
  // line below gives both views, 3 sites in all and 1, 2 and 1 for the groups in their order.
  stores_.world = {{LoginGroup::shared(), "news.test", cookies},
                   {separate(1), "news.test", storage},
                   {separate(1), "shop.test", cookies},
                   {separate(7), "old.test", cookies}};
  stores_.bytes = 2048;
  // Holding the size request keeps the count running while the clock moves on, which is where the
  // 12 ms in the log line come from.
  base::Completion gate = stores_.hold("bytesOnDisk");
  start(model_.count());
  settle();
  clock_.advance(std::chrono::milliseconds(12));
  gate.finish();
  settle();
  // The release comes last because the kept group's store is still needed for both the records and
  // the size. Group 1 is in use by a Nest and isn't released.
  EXPECT_THAT(stores_.calls, ElementsAre("records shared 000000000001 000000000007",
                                         "bytesOnDisk shared 000000000001 000000000007", "releaseStores 000000000007"));
  const auto expected = core::siteDataSummary(std::uint64_t{2048}, 3);
  EXPECT_EQ(model_.summary(), (SiteDataSummary{expected.text, expected.figure}));
  ASSERT_TRUE(model_.summary().figure.has_value());
  EXPECT_THAT(lines(), ElementsAre("counted 3 sites in 3 login groups (1, 2, 1), with a figure, in 12 ms"));
}

TEST_F(SiteDataTest, CountWithoutAFigureAndWithTheListShownKeepsTheStores) {
  nests_.nests = {nestOn("Home", LoginGroup::shared(), uuid(7))};
  stores_.bytes = std::nullopt;
  showList();
  base::runUntilDone(model_.count());
  // No release follows, although group 7 is kept: a shown list still lists that group's sites.
  EXPECT_THAT(stores_.calls, ElementsAre("records shared 000000000007", "bytesOnDisk shared 000000000007"));
  EXPECT_EQ(model_.summary().figure, std::nullopt);
  EXPECT_THAT(lines(), ElementsAre("counted 0 sites in 2 login groups (0, 0), no figure, in 0 ms"));
}

TEST_F(SiteDataTest, ANotEditableNestListCountsSharedOnlyAndShowsTheListClosed) {
  nests_.nests = {nestOn("Home", LoginGroup::shared(), uuid(7)), nestOn("Work", separate(1))};
  nests_.editable = false;
  stores_.world = {{LoginGroup::shared(), "news.test", cookies}, {separate(1), "shop.test", cookies}};
  base::runUntilDone(model_.count());
  // Neither the separate group nor the kept one is asked for. The release is still called, with no
  // identifiers, since nothing counts as kept here.
  EXPECT_THAT(stores_.calls, ElementsAre("records shared", "bytesOnDisk shared", "releaseStores"));
  base::runUntilDone(model_.loadList());
  ASSERT_TRUE(model_.list().isShown());
  EXPECT_TRUE(model_.list().closed());
  EXPECT_THAT(sitesShown(), ElementsAre("shared:news.test"));
}

TEST_F(SiteDataTest, AReloadWhileACountRunsOwnsTheSummary) {
  stores_.world = {{LoginGroup::shared(), "news.test", cookies}};
  // The count has already fetched its single site when it stops here. The gate holds one call, so
  // the reload's own size request passes it.
  base::Completion gate = stores_.hold("bytesOnDisk");
  start(model_.count());
  settle();
  const SiteDataSummary before = model_.summary();
  // Added after the held count fetched its records, so the reload finds two sites and the older
  // count still has one.
  stores_.world.push_back({LoginGroup::shared(), "shop.test", cookies});
  base::runUntilDone(model_.reload());
  const SiteDataSummary reloaded = model_.summary();
  const auto two = core::siteDataSummary(std::uint64_t{4096}, 2);
  EXPECT_EQ(reloaded.text, two.text);
  EXPECT_NE(reloaded, before);
  gate.finish();
  settle();
  EXPECT_EQ(model_.summary(), reloaded);
  // The overtaken count leaves no log line either; the single line is the reload's.
  EXPECT_EQ(lines().size(), 1u);
}

TEST_F(SiteDataTest, ReloadHidesTheListAndClearsQuerySitesAndCount) {
  stores_.world = {{LoginGroup::shared(), "news.test", cookies}};
  showList();
  model_.search("news");
  EXPECT_EQ(model_.siteCount(), 1);
  base::runUntilDone(model_.reload());
  EXPECT_EQ(model_.list(), SiteDataList::hidden());
  EXPECT_EQ(model_.query(), "");
  EXPECT_EQ(model_.siteCount(), 0);
}

TEST_F(SiteDataTest, LoadListShowsLoadingThenTheGroups) {
  nests_.nests = {nestOn("Home", LoginGroup::shared()), nestOn("Work", separate(1))};
  stores_.world = {{LoginGroup::shared(), "news.test", cookies},
                   {separate(1), "news.test", storage},
                   {separate(1), "shop.test", cookies}};
  // While the list is hidden a search only notes its text, and loading the list clears it again.
  model_.search("old");
  base::Completion gate = stores_.hold("records");
  start(model_.loadList());
  settle();
  EXPECT_EQ(model_.list(), SiteDataList::loading());
  EXPECT_EQ(model_.query(), "");
  gate.finish();
  settle();
  ASSERT_TRUE(model_.list().isShown());
  EXPECT_FALSE(model_.list().closed());
  // Different names are counted, not rows: news.test has a row in each of two groups, so three
  // rows make two sites.
  EXPECT_EQ(model_.siteCount(), 2);
  EXPECT_THAT(sitesShown(), ElementsAre("shared:news.test", "000000000001:news.test", "000000000001:shop.test"));
  // The heading of a separate group is the name of the Nest that uses it.
  EXPECT_EQ(model_.list().groups()[1].heading, "Work");
  EXPECT_THAT(lines(), ElementsAre("listed 2 sites in 2 login groups in 0 ms"));
}

TEST_F(SiteDataTest, SearchFiltersAShownListAndOnlyNotesTheQueryOtherwise) {
  stores_.world = {{LoginGroup::shared(), "news.test", cookies}, {LoginGroup::shared(), "Shop.test", cookies}};
  base::Completion gate = stores_.hold("records");
  start(model_.loadList());
  settle();
  // Given while the fetch is held, so there are no rows to filter yet. The capitals differ from
  // the stored Shop.test on purpose, as matching ignores case.
  model_.search("SHOP");
  EXPECT_EQ(model_.query(), "SHOP");
  EXPECT_EQ(model_.list(), SiteDataList::loading());
  gate.finish();
  settle();
  // The fetch that was running filters by the query given meanwhile.
  EXPECT_THAT(sitesShown(), ElementsAre("shared:Shop.test"));
  model_.search("");
  EXPECT_THAT(sitesShown(), ElementsAre("shared:news.test", "shared:Shop.test"));
  stores_.calls.clear();
  model_.search("");
  // Searching works on the sites already fetched, so it makes no call to the stores.
  EXPECT_THAT(stores_.calls, IsEmpty());
}

TEST_F(SiteDataTest, AnOlderOrHiddenFetchIsDropped) {
  stores_.world = {{LoginGroup::shared(), "old.test", cookies}};
  // The fake gathers its sites before it waits, so this fetch carries old.test to the end and
  // would put it back in the list if its answer were used.
  base::Completion first = stores_.hold("records");
  start(model_.loadList());
  settle();
  stores_.world = {{LoginGroup::shared(), "new.test", cookies}};
  // Passes at once, because the only gate was taken by the first fetch.
  base::runUntilDone(model_.listSites());
  first.finish();
  settle();
  EXPECT_THAT(sitesShown(), ElementsAre("shared:new.test"));

  base::Completion hidden = stores_.hold("records");
  start(model_.listSites());
  settle();
  // The reload hides the list while the fetch waits. Its late answer must change neither the list
  // nor the count of sites.
  base::runUntilDone(model_.reload());
  hidden.finish();
  settle();
  EXPECT_EQ(model_.list(), SiteDataList::hidden());
  EXPECT_EQ(model_.siteCount(), 0);
}

TEST_F(SiteDataTest, RemovalsDoNothingWhileTheListIsHiddenOrLoading) {
  stores_.world = {{LoginGroup::shared(), "news.test", cookies}};
  base::runUntilDone(model_.removeSite("news.test", LoginGroup::shared()));
  base::runUntilDone(model_.removeAll());
  base::Completion gate = stores_.hold("records");
  start(model_.loadList());
  settle();
  base::runUntilDone(model_.removeSite("news.test", LoginGroup::shared()));
  base::runUntilDone(model_.removeAll());
  // The one call is the fetch of the loading list. None of the four attempts to remove reached the
  // stores, neither the two while hidden nor the two while loading.
  EXPECT_THAT(stores_.calls, ElementsAre("records shared"));
  gate.finish();
  settle();
  EXPECT_EQ(stores_.world.size(), 1u);
}

TEST_F(SiteDataTest, RemovingASiteRemovesItInThatGroupOnlyAndListsAgain) {
  nests_.nests = {nestOn("Home", LoginGroup::shared()), nestOn("Work", separate(1))};
  stores_.world = {{LoginGroup::shared(), "news.test", cookies}, {separate(1), "news.test", cookies}};
  showList();
  base::runUntilDone(model_.removeSite("news.test", separate(1)));
  // The removal names one group, but the fetch after it asks for both groups, so the whole list is
  // built anew.
  EXPECT_THAT(stores_.calls, ElementsAre("removeSite news.test 000000000001", "records shared 000000000001"));
  // The Work group has no site left and adds no row, yet the listing line in the log still counts
  // it among the 2 groups.
  EXPECT_THAT(sitesShown(), ElementsAre("shared:news.test"));
  EXPECT_THAT(lines(),
              ElementsAre("removed 1 site in 1 login group in 0 ms", "listed 1 sites in 2 login groups in 0 ms"));
}

TEST_F(SiteDataTest, RemoveAllNamesTheCountFromBeforeAndListsAgain) {
  nests_.nests = {nestOn("Home", LoginGroup::shared()), nestOn("Work", separate(1))};
  stores_.world = {{LoginGroup::shared(), "news.test", cookies}, {separate(1), "shop.test", cookies}};
  showList();
  base::runUntilDone(model_.removeAll());
  EXPECT_THAT(stores_.calls, ElementsAre("removeAll shared 000000000001", "records shared 000000000001"));
  EXPECT_THAT(sitesShown(), IsEmpty());
  EXPECT_EQ(model_.siteCount(), 0);
  // The 2 has to be taken from the list before the stores are emptied; the fetch that follows
  // already finds 0.
  EXPECT_THAT(lines(), ElementsAre("removed all data of 2 sites in 2 login groups in 0 ms",
                                   "listed 0 sites in 2 login groups in 0 ms"));
}

// The engine can fail to read or remove data: each failure is logged as an error, never reported as
// done, and the list is read again so that it shows what the stores hold.
TEST_F(SiteDataTest, EngineFailuresAreLoggedAndTheListIsReadAgain) {
  struct Case {
    const char* name;
    std::function<base::Task<SiteDataFailures>(SiteData&)> act;
    std::string error;
  };
  const std::vector<Case> cases{
      {"remove one", [](SiteData& m) { return m.removeSite("news.test", LoginGroup::shared()); },
       "a site's data wasn't removed: the network process went away"},
      {"remove all", [](SiteData& m) { return m.removeAll(); },
       "a login group's data wasn't removed: the network process went away"},
  };
  for (const Case& c : cases) {
    stores_.world = {{LoginGroup::shared(), "news.test", cookies}};
    stores_.removalFailures.clear();
    showList();
    // Set after the list is loaded. The fake then reports the failure and keeps its sites, so the
    // list read again still holds news.test.
    stores_.removalFailures = {"the network process went away"};
    // The failure is answered too, for the user.
    EXPECT_THAT(base::runUntilDone(c.act(model_)), ElementsAre("the network process went away")) << c.name;
    EXPECT_THAT(errorLines(), ElementsAre(c.error)) << c.name;
    // The whole log is compared, not just the errors, which shows that no line claims the data was
    // removed.
    EXPECT_THAT(lines(), ElementsAre(c.error, "listed 1 sites in 1 login groups in 0 ms")) << c.name;
    EXPECT_THAT(sitesShown(), ElementsAre("shared:news.test")) << c.name;
  }

  stores_.removalFailures.clear();
  // The fake reports this failure along with the sites it did find. Those sites are still shown
  // while the failure goes to the log, so one unreadable group doesn't empty the list.
  stores_.fetchFailures = {"no answer from the store"};
  log_.clear();
  base::runUntilDone(model_.listSites());
  EXPECT_THAT(errorLines(), ElementsAre("the sites of a login group weren't read: no answer from the store"));
  EXPECT_THAT(sitesShown(), ElementsAre("shared:news.test"));
}

}  // namespace
}  // namespace velmora::privacy
