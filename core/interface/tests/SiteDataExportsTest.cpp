/*
 * Drives the site-data calls of the C interface from the caller's side. Arguments are encoded into
 * buffers, the call reports through a CoreCallStatus, and the returned buffer is decoded before
 * its values are compared. The calls take all their input as arguments, so neither test has to
 * open a store first.
 */
#include <gtest/gtest.h>

#include "core/interface/BufferMemory.hpp"
#include "core/interface/tests/EntryResult.hpp"
#include "interface/abi/CoreAbi.hpp"
#include "interface/types/AllTypes.hpp"

namespace vi = velmora_interface;
using velmora_core::exporting::makeBuffer;

TEST(SiteDataExports, GroupsAndCount) {
  std::vector<vi::SiteDataNestRecord> nests{{"Home", std::nullopt, std::nullopt}, {"Work", "ab-1", std::nullopt}};
  // The nest holds "ab-1" and this record "AB-1", yet the row is spoken as "in Work", so group ids
  // match whatever their case. The record without a group falls under Home, which has none either.
  std::vector<vi::SiteDataSiteRecord> records{{std::nullopt, "news.test", {"WKWebsiteDataTypeCookies"}},
                                              {"AB-1", "News.test", {}}};
  CoreCallStatus status{};
  auto groups = velmora_test::takeResult<std::vector<vi::SiteDataGroupRecord>>(vi::velmora_core_call_site_data_groups(
      makeBuffer(vi::encode(nests)), makeBuffer(vi::encode(records)), makeBuffer(std::string_view("")), &status));
  ASSERT_EQ(status.code, 0);
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(groups[0].heading, "Shared: Home");
  EXPECT_EQ(groups[1].group, "AB-1");
  EXPECT_EQ(groups[1].rows[0].spoken, "Site storage, in Work");

  // "news.test" and "News.test" count as one site, although they sit in different groups.
  EXPECT_EQ(vi::velmora_core_call_site_data_site_count(makeBuffer(vi::encode(records)), &status), 1u);
  EXPECT_EQ(status.code, 0);
}

TEST(SiteDataExports, Texts) {
  CoreCallStatus status{};
  auto summary = velmora_test::takeResult<vi::SiteDataSummaryRecord>(vi::velmora_core_call_site_data_summary(
      makeBuffer(vi::encode(std::optional<std::uint64_t>(2'400'000))), 3, &status));
  ASSERT_EQ(status.code, 0);
  // Units are decimal here: 2,400,000 bytes divided by 1,000,000 gives 2.4.
  EXPECT_EQ(summary.figure, "2.4 MB");
  auto removeAll =
      velmora_test::takeResult<vi::SiteDataRemoveAllRecord>(vi::velmora_core_call_site_data_remove_all(2, &status));
  EXPECT_EQ(removeAll.cancel, "Cancel");
  auto words = velmora_test::takeResult<vi::SiteDataWordsRecord>(vi::velmora_core_call_site_data_words(&status));
  EXPECT_EQ(words.title, "Site data");
  EXPECT_EQ(velmora_test::takeText(vi::velmora_core_call_site_data_counting(&status)), "Counting site data\u2026");
  EXPECT_EQ(
      velmora_test::takeText(vi::velmora_core_call_site_data_no_match(makeBuffer(std::string_view(" Mail ")), &status)),
      "No sites match \u201CMail\u201D.");
  EXPECT_EQ(status.code, 0);
}
