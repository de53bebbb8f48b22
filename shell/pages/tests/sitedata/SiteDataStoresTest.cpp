/*
 * Runs the site data stores against real web views: visits in the shared, work and shop groups
 * leave a cookie and local storage, which the tests then list, remove and measure. A fetch through
 * records also sets what recordsOf counts and what removeSite can remove, so a fetch has to come
 * before the removal of one site. After a removal, foundBy opens a new tab to see what the site
 * still gets. The last test drives the same stores through the privacy model.
 */
#include <gmock/gmock.h>
#include <webkit/webkit.h>

#include <algorithm>
#include <string>

#include "shell/base/Clock.hpp"
#include "shell/base/LogRecorder.hpp"
#include "shell/base/Task.hpp"
#include "shell/pages/privacy/WebKitSiteDataStores.hpp"
#include "shell/pages/tests/sitedata/SiteDataPagesTest.hpp"
#include "shell/privacy/SiteData.hpp"
#include "shell/privacy/tests/SiteDataFakes.hpp"
#include "tests/support/Display.hpp"

namespace velmora::pages::testing {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;

const Uuid work = *Uuid::parse("6F1C2B3A-4D5E-4F60-8172-93A4B5C6D7E8");
const Uuid shop = *Uuid::parse("0B1C2D3E-4F50-4162-8374-95A6B7C8D9EA");
const LoginGroup shared = LoginGroup::shared();

class SiteDataStoresTest : public SiteDataPagesTest {
 protected:
  // The sites of each group as "group:site", with the kinds each keeps.
  std::vector<std::string> sitesOf(std::vector<LoginGroup> groups) {
    // Empty when the time limit ran out; finish has already failed the test by then, so an empty
    // list is enough. The call is a full fetch, so it also replaces the records the stores keep.
    std::optional<privacy::SiteDataFetch> fetched = finish(stores->records(std::move(groups)));
    std::vector<std::string> out;
    if (!fetched) return out;
    EXPECT_THAT(fetched->failures, IsEmpty());
    for (const privacy::StoredSite& site : fetched->sites) {
      // A group that is neither shared nor work is labelled "shop", so the labels hold only for
      // the three groups used here.
      const std::string group = site.group.isShared()                      ? "shared"
                                : site.group == LoginGroup::separate(work) ? "work"
                                                                           : "shop";
      out.push_back(group + ":" + site.site);
    }
    std::sort(out.begin(), out.end());
    return out;
  }
};

TEST_F(SiteDataStoresTest, RemovingOneSiteInASeparateGroupLeavesTheOtherGroupsData) {
  using Host = testsupport::TestServer::Host;
  // The same host in three groups and a second host in one of them: the removal below has to match
  // both the group and the site, and a mistake in either shows up as a missing entry.
  visit(shared, Host::Loopback);
  visit(LoginGroup::separate(work), Host::Loopback);
  visit(LoginGroup::separate(work), Host::Localhost);
  visit(LoginGroup::separate(shop), Host::Loopback);

  const std::vector<LoginGroup> all{shared, LoginGroup::separate(work), LoginGroup::separate(shop)};
  EXPECT_THAT(sitesOf(all), ElementsAre("shared:127.0.0.1", "shop:127.0.0.1", "work:127.0.0.1", "work:localhost"));
  // Fetched again because sitesOf drops the kinds. This is also the fetch whose records the
  // removal below works from.
  std::optional<privacy::SiteDataFetch> fetched = finish(stores->records(all));
  ASSERT_TRUE(fetched);
  for (const privacy::StoredSite& site : fetched->sites) {
    EXPECT_THAT(site.kinds, Contains("WKWebsiteDataTypeCookies")) << site.site;
    EXPECT_THAT(site.kinds, Contains("WKWebsiteDataTypeLocalStorage")) << site.site;
    EXPECT_TRUE(std::is_sorted(site.kinds.begin(), site.kinds.end()));
  }

  std::optional<privacy::SiteDataFailures> removed =
      finish(stores->removeSite("127.0.0.1", LoginGroup::separate(work)));
  ASSERT_TRUE(removed);
  EXPECT_THAT(*removed, IsEmpty());
  // Read before the next fetch: the removal itself has to drop the records it used, not wait for a
  // new listing.
  EXPECT_EQ(stores->recordsOf(LoginGroup::separate(work), "127.0.0.1"), 0u);

  EXPECT_THAT(sitesOf(all), ElementsAre("shared:127.0.0.1", "shop:127.0.0.1", "work:localhost"));
  // "-" means the request carried no cookie, and "null" is what String() makes of a missing
  // storage item.
  EXPECT_EQ(foundBy(LoginGroup::separate(work), Host::Loopback), "- / null");
  // Both hosts lead to the test server, yet the engine keeps their data apart by host name, so
  // localhost stays signed in.
  EXPECT_EQ(foundBy(LoginGroup::separate(work), Host::Localhost), "login=ann / kept");
  EXPECT_EQ(foundBy(shared, Host::Loopback), "login=ann / kept");
  EXPECT_EQ(foundBy(LoginGroup::separate(shop), Host::Loopback), "login=ann / kept");
}

TEST_F(SiteDataStoresTest, ASiteTheLastFetchDidNotReportIsLeftAlone) {
  using Host = testsupport::TestServer::Host;
  visit(shared, Host::Loopback);
  // Nothing fetched yet: the removal has nothing to remove.
  std::optional<privacy::SiteDataFailures> removed = finish(stores->removeSite("127.0.0.1", shared));
  ASSERT_TRUE(removed);
  EXPECT_THAT(*removed, IsEmpty());
  // Shows that the visit's data is still there, and at the same time fills the kept records that
  // releaseStores has to forget.
  EXPECT_THAT(sitesOf({shared}), ElementsAre("shared:127.0.0.1"));
  // After a release the fetched records are forgotten too.
  stores->releaseStores({});
  EXPECT_EQ(stores->recordsOf(shared, "127.0.0.1"), 0u);
  // The result is not looked at here; the fetch on the next line tells whether the data was left
  // alone.
  finish(stores->removeSite("127.0.0.1", shared));
  EXPECT_THAT(sitesOf({shared}), ElementsAre("shared:127.0.0.1"));
  // No groups: nothing, and the kept records go.
  EXPECT_THAT(sitesOf({}), IsEmpty());
  // The fetch of shared above had kept a record for this site, so a count of 0 shows that the
  // empty fetch replaced it.
  EXPECT_EQ(stores->recordsOf(shared, "127.0.0.1"), 0u);
}

TEST_F(SiteDataStoresTest, RemoveAllClearsOnlyTheGivenGroups) {
  using Host = testsupport::TestServer::Host;
  visit(shared, Host::Loopback);
  visit(LoginGroup::separate(work), Host::Localhost);
  // No fetch comes first: unlike removeSite, removeAll does not depend on records kept from an
  // earlier one.
  std::optional<privacy::SiteDataFailures> removed = finish(stores->removeAll({LoginGroup::separate(work)}));
  ASSERT_TRUE(removed);
  EXPECT_THAT(*removed, IsEmpty());
  EXPECT_THAT(sitesOf({shared, LoginGroup::separate(work)}), ElementsAre("shared:127.0.0.1"));
  EXPECT_EQ(foundBy(LoginGroup::separate(work), Host::Localhost), "- / null");
  EXPECT_EQ(foundBy(shared, Host::Loopback), "login=ann / kept");
}

TEST_F(SiteDataStoresTest, TheFigureAddsUpTheGroupsFoldersOnDisk) {
  using Host = testsupport::TestServer::Host;
  visit(shared, Host::Loopback);
  visit(LoginGroup::separate(work), Host::Loopback);
  // Has to exist before the measurement, since the lines it logs are checked below.
  log::LogRecorder log;
  // The outer optional tells whether the task finished in time, the inner one whether there is a
  // figure at all.
  std::optional<std::optional<std::uint64_t>> bytes =
      finish(stores->bytesOnDisk({shared, LoginGroup::separate(work), LoginGroup::separate(shop)}));
  ASSERT_TRUE(bytes);
  ASSERT_TRUE(bytes->has_value());
  EXPECT_GT(**bytes, 0u);
  const std::vector<std::string> lines = log.messages("site-data");
  // One line for each of the three groups, in the order they were asked for, and then the total.
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_THAT(lines[0], ::testing::StartsWith("shared website data, website-data/shared: "));
  EXPECT_THAT(lines[0], ::testing::EndsWith(" bytes"));
  EXPECT_THAT(lines[1], ::testing::StartsWith("a separate store, website-data/<UUID>: "));
  // No tab of shop was opened in this test, so its folder does not exist; that is logged and does
  // not spoil the figure.
  EXPECT_EQ(lines[2], "a separate store, website-data/<UUID>: not found");
  // The 2 is what the function given to the stores in SetUp returns, not a count of the folders
  // measured here.
  EXPECT_THAT(lines[3], ::testing::StartsWith(fmt::format(
                            "measured 3 folders of 3 login groups: {} bytes, 2 stores on disk, in ", **bytes)));
  // A separate group's folder is named by its identifier; the log shows "<UUID>" in its place.
  EXPECT_THAT(lines[0] + lines[1], Not(::testing::HasSubstr(work.text())));

  // No groups: a figure of 0. In memory: no figure at all.
  EXPECT_EQ(finish(stores->bytesOnDisk({})), std::optional<std::optional<std::uint64_t>>(std::uint64_t{0}));
  WebKitSiteDataStores inMemory(*factory, WebsiteStorage::inMemory, [] { return std::size_t{5}; });
  // Drops the lines logged so far, so that the exact match below sees just the in-memory line.
  log.clear();
  std::optional<std::optional<std::uint64_t>> none = finish(inMemory.bytesOnDisk({shared}));
  ASSERT_TRUE(none);
  EXPECT_EQ(*none, std::nullopt);
  EXPECT_THAT(log.messages("site-data"), ElementsAre("in memory: no figure; 5 stores on disk"));
}

// The model the Privacy settings show, over the engine's stores: the summary counts both hosts, and
// removing a row of one Nest's group leaves the same site in the other groups.
TEST_F(SiteDataStoresTest, TheSiteDataModelListsAndRemovesThroughTheEngine) {
  using Host = testsupport::TestServer::Host;
  visit(shared, Host::Loopback);
  visit(LoginGroup::separate(work), Host::Loopback);
  visit(LoginGroup::separate(work), Host::Localhost);
  privacy::testing::FakeSiteDataNests nests;
  nests.nests = {privacy::testing::nestOn("Home", shared),
                 privacy::testing::nestOn("Work", LoginGroup::separate(work))};
  base::SystemClock clock;
  privacy::SiteData model(*stores, nests, clock);
  // finish stores the task's result in an optional, which cannot hold void, so the model's void
  // tasks are wrapped to return a value.
  auto run = [](base::Task<void> task) -> base::Task<bool> {
    co_await std::move(task);
    co_return true;
  };
  ASSERT_TRUE(finish(run(model.count())));
  EXPECT_TRUE(model.summary().figure.has_value());
  EXPECT_THAT(model.summary().text, ::testing::HasSubstr("2 sites"));

  ASSERT_TRUE(finish(run(model.loadList())));
  // Reads the model's list anew at each call, so the second use shows the list after the removal.
  auto rows = [&] {
    std::vector<std::string> out;
    for (const privacy::SiteDataGroup& group : model.list().groups())
      for (const privacy::SiteDataRow& row : group.rows) out.push_back(group.heading + ": " + row.site);
    return out;
  };
  EXPECT_THAT(rows(), ElementsAre("Shared: Home: 127.0.0.1", "Work: 127.0.0.1", "Work: localhost"));
  auto removed = [](base::Task<privacy::SiteDataFailures> task) -> base::Task<bool> {
    const privacy::SiteDataFailures failures = co_await std::move(task);
    co_return failures.empty();
  };
  ASSERT_TRUE(finish(removed(model.removeSite("127.0.0.1", LoginGroup::separate(work)))));
  // There is no second loadList: the removal has to update the model's list itself.
  EXPECT_THAT(rows(), ElementsAre("Shared: Home: 127.0.0.1", "Work: localhost"));
  EXPECT_EQ(foundBy(shared, Host::Loopback), "login=ann / kept");
  EXPECT_EQ(foundBy(LoginGroup::separate(work), Host::Loopback), "- / null");
}

}  // namespace
}  // namespace velmora::pages::testing
