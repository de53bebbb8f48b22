/*
 * Checks how website data records, each with an optional group, a site and its kinds, become the
 * sections, rows and sentences of a site data list. kind_of sorts WebKit type names into three
 * kinds and kinds_text words them. site_data_groups uses the Nests to decide which sections exist,
 * puts each matching record under its group, merges records of one site, sorts the rows and
 * applies the query. The other functions count sites and compose the summary, the removal question
 * and the fixed labels.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/rules/site_data/SiteData.hpp"

namespace site_data = velmora_core::site_data;
namespace vi = velmora_interface;

namespace {

const std::string cookies = "WKWebsiteDataTypeCookies";
const std::string disk = "WKWebsiteDataTypeDiskCache";
const std::string local = "WKWebsiteDataTypeLocalStorage";

vi::SiteDataSiteRecord record(std::optional<std::string> group, std::string site, std::vector<std::string> kinds) {
  return vi::SiteDataSiteRecord{std::move(group), std::move(site), std::move(kinds)};
}

std::vector<std::string> headings(const std::vector<vi::SiteDataGroupRecord>& groups) {
  std::vector<std::string> out;
  for (const auto& group : groups) out.push_back(group.heading);
  return out;
}

std::vector<std::string> sites(const vi::SiteDataGroupRecord& group) {
  std::vector<std::string> out;
  for (const auto& row : group.rows) out.push_back(row.site);
  return out;
}

}  // namespace

TEST(SiteData, KindsText) {
  using K = site_data::Kind;
  EXPECT_EQ(site_data::kind_of(cookies), K::cookies);
  EXPECT_EQ(site_data::kind_of("WKWebsiteDataTypeFetchCache"), K::cache);
  EXPECT_EQ(site_data::kind_of("WKWebsiteDataTypeMemoryCache"), K::cache);
  // Type names are compared with case, and a name that is not recognised counts as site storage
  // instead of being lost.
  EXPECT_EQ(site_data::kind_of("wkwebsitedatatypecookies"), K::siteStorage);
  EXPECT_EQ(site_data::kind_of(local), K::siteStorage);

  // A record without kinds still gets a text. With several kinds the wording keeps one order,
  // cookies, cache, site storage, whatever order they are passed in.
  EXPECT_EQ(site_data::kinds_text({}), "Site storage");
  EXPECT_EQ(site_data::kinds_text({K::cache}), "Cache");
  EXPECT_EQ(site_data::kinds_text({K::cache, K::cookies}), "Cookies and cache");
  EXPECT_EQ(site_data::kinds_text({K::siteStorage, K::cache, K::cookies}), "Cookies, cache and site storage");
}

TEST(SiteData, SitesText) {
  EXPECT_EQ(site_data::sites_text(0), "0 sites");
  EXPECT_EQ(site_data::sites_text(1), "1 site");
  EXPECT_EQ(site_data::sites_text(12), "12 sites");
  EXPECT_EQ(site_data::sites_text(1234), "1,234 sites");
}

TEST(SiteData, OnlySharedRecordsAndNoNests) {
  auto groups = site_data::site_data_groups({}, {record(std::nullopt, "news.test", {cookies})}, "");
  ASSERT_EQ(groups.size(), 1u);
  EXPECT_EQ(groups[0].group, std::nullopt);
  EXPECT_EQ(groups[0].heading, "Shared");
  EXPECT_EQ(groups[0].rows[0],
            (vi::SiteDataRowRecord{"news.test", "Cookies", "Cookies, in Shared", "Remove news.test"}));
}

TEST(SiteData, SectionsFollowSharedSeparateAndKeptGroups) {
  // The fields are the Nest's name, its own group and a kept group. A, B and D have no group of
  // their own and so use the shared one; D also has a kept group, which gets a section besides.
  const std::vector<vi::SiteDataNestRecord> nests{
      {"A", std::nullopt, std::nullopt}, {"B", std::nullopt, std::nullopt}, {"C", "GROUP-C", std::nullopt},
      {"D", std::nullopt, "GROUP-D"},    {"E", "GROUP-C", std::nullopt},
  };
  const std::vector<vi::SiteDataSiteRecord> records{
      record("group-d", "kept.test", {local}),
      record("GROUP-C", "c.test", {cookies, disk}),
      record(std::nullopt, "shared.test", {}),
      record("UNKNOWN", "nowhere.test", {cookies}),
  };
  // C and E name the same group and share one section. The record in group-d reaches D's kept
  // section because groups compare without case, and the one in UNKNOWN is dropped because no Nest
  // names that group.
  auto groups = site_data::site_data_groups(nests, records, "");
  EXPECT_EQ(headings(groups), (std::vector<std::string>{"Shared: A, B, D", "C, E", "Kept for D"}));
  ASSERT_EQ(groups.size(), 3u);
  EXPECT_EQ(groups[1].group, "GROUP-C");
  EXPECT_EQ(groups[1].rows[0].spoken, "Cookies and cache, in C, E");
  EXPECT_EQ(groups[2].group, "GROUP-D");
  EXPECT_EQ(groups[2].rows[0].kinds, "Site storage");
  EXPECT_EQ(groups[0].rows[0].kinds, "Site storage");

  // Sections without rows are left out.
  groups = site_data::site_data_groups(nests, {records[1]}, "");
  EXPECT_EQ(headings(groups), (std::vector<std::string>{"C, E"}));
}

TEST(SiteData, KeptGroupThatIsAnotherNestsGroupAddsNoSection) {
  const std::vector<vi::SiteDataNestRecord> nests{
      {"Work", "g-1", std::nullopt},
      {"Home", std::nullopt, "G-1"},
  };
  // g-1 and G-1 are one group, so the record appears once, under Work, and not a second time as
  // kept for Home.
  auto groups = site_data::site_data_groups(nests, {record("G-1", "a.test", {cookies})}, "");
  ASSERT_EQ(groups.size(), 1u);
  EXPECT_EQ(groups[0].heading, "Work");
  EXPECT_EQ(groups[0].group, "G-1");
}

TEST(SiteData, RowsMergeBySiteAndSort) {
  const std::vector<vi::SiteDataNestRecord> nests{{"Work", "G", std::nullopt}};
  const std::vector<vi::SiteDataSiteRecord> records{
      record(std::nullopt, "b.test", {cookies}), record(std::nullopt, "A.test", {disk}),
      record(std::nullopt, "a.test", {local}),   record(std::nullopt, "b.test", {local}),
      record("G", "b.test", {cookies}),          record(std::nullopt, "all.test", {cookies, disk, local}),
  };
  auto groups = site_data::site_data_groups(nests, records, "");
  ASSERT_EQ(groups.size(), 2u);
  // Rows merge only on the exact spelling, so A.test and a.test stay apart, while the two b.test
  // records become one row with the kinds of both. The b.test record in group G does not join
  // them, since merging stays within a section.
  EXPECT_EQ(sites(groups[0]), (std::vector<std::string>{"A.test", "a.test", "all.test", "b.test"}));
  EXPECT_EQ(groups[0].rows[3].kinds, "Cookies and site storage");
  EXPECT_EQ(groups[0].rows[2].kinds, "Cookies, cache and site storage");
  EXPECT_EQ(sites(groups[1]), (std::vector<std::string>{"b.test"}));
  EXPECT_EQ(groups[1].rows[0].kinds, "Cookies");
}

TEST(SiteData, QueryIsTrimmedAndLowerCased) {
  const std::vector<vi::SiteDataSiteRecord> records{
      record(std::nullopt, "News.Test", {cookies}),
      record(std::nullopt, "mail.test", {cookies}),
  };
  // Trimming also removes the no-break space. Case is ignored for the comparison only, and the row
  // keeps the site's own spelling.
  auto groups = site_data::site_data_groups({}, records, "  NEWS \u00A0");
  ASSERT_EQ(groups.size(), 1u);
  EXPECT_EQ(sites(groups[0]), (std::vector<std::string>{"News.Test"}));
  EXPECT_TRUE(site_data::site_data_groups({}, records, "nothing").empty());
  // The message shows the query trimmed but with its capitals as typed.
  EXPECT_EQ(site_data::site_data_no_match("  NoThing \t"), "No sites match \u201CNoThing\u201D.");
}

TEST(SiteData, SiteCountIgnoresCaseAndGroups) {
  // Unlike the rows, the count ignores case and group: News.test and news.test are one site, and
  // other.test makes two.
  EXPECT_EQ(site_data::site_data_site_count(
                {record(std::nullopt, "News.test", {}), record("G", "news.test", {}), record("G", "other.test", {})}),
            2u);
  EXPECT_EQ(site_data::site_data_site_count({}), 0u);
}

TEST(SiteData, SummaryRemoveAllAndFixedWords) {
  // A count of zero decides the text even when a size is given. Without a size the sentence has
  // the count alone and the second field stays empty. Sizes use decimal units: 2,400,000 bytes
  // read as 2.4 MB.
  EXPECT_EQ(site_data::site_data_summary(2'400'000, 0),
            (vi::SiteDataSummaryRecord{"No sites keep data on this computer.", std::nullopt}));
  EXPECT_EQ(site_data::site_data_summary(std::nullopt, 1),
            (vi::SiteDataSummaryRecord{"1 site keeps data, such as cookies and saved logins.", std::nullopt}));
  EXPECT_EQ(site_data::site_data_summary(std::nullopt, 1234).text,
            "1,234 sites keep data, such as cookies and saved logins.");
  EXPECT_EQ(site_data::site_data_summary(2'400'000, 3),
            (vi::SiteDataSummaryRecord{"2.4 MB from 3 sites, such as cookies and saved logins.", "2.4 MB"}));

  auto removeAll = site_data::site_data_remove_all(1);
  EXPECT_TRUE(removeAll.detail.starts_with("The data of 1 site goes from every Nest"));
  EXPECT_EQ(removeAll.title, "Remove all site data?");
  EXPECT_EQ(removeAll.confirm, "Remove all data");

  auto words = site_data::site_data_words();
  EXPECT_EQ(words.manage, "Manage site data\u2026");
  EXPECT_EQ(words.empty, "No sites keep data on this computer.");
  EXPECT_EQ(words.removeAll, "Remove all\u2026");
  EXPECT_EQ(site_data::site_data_counting(), "Counting site data\u2026");
}
