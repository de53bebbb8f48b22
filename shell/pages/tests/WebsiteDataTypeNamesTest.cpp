/*
 * Checks how a bit mask of WebKit website data types becomes a sorted list of names, and that a
 * bit without a name yields none.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <webkit/webkit.h>

#include "shell/pages/privacy/WebsiteDataTypeNames.hpp"

namespace velmora::pages {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST(WebsiteDataTypeNamesTest, FlagsBecomeTheCoresNamesSorted) {
  struct Case {
    unsigned types;
    // Order matters, since vectors compare element by element: DOM_CACHE is named FetchCache, so
    // it comes ahead of LocalStorage and MemoryCache.
    std::vector<std::string> names;
  };
  const std::vector<Case> cases{
      {0, {}},
      {WEBKIT_WEBSITE_DATA_COOKIES, {"WKWebsiteDataTypeCookies"}},
      {WEBKIT_WEBSITE_DATA_DISK_CACHE | WEBKIT_WEBSITE_DATA_COOKIES,
       {"WKWebsiteDataTypeCookies", "WKWebsiteDataTypeDiskCache"}},
      {WEBKIT_WEBSITE_DATA_LOCAL_STORAGE | WEBKIT_WEBSITE_DATA_MEMORY_CACHE | WEBKIT_WEBSITE_DATA_DOM_CACHE,
       {"WKWebsiteDataTypeFetchCache", "WKWebsiteDataTypeLocalStorage", "WKWebsiteDataTypeMemoryCache"}},
      {WEBKIT_WEBSITE_DATA_INDEXEDDB_DATABASES | WEBKIT_WEBSITE_DATA_SESSION_STORAGE,
       {"WKWebsiteDataTypeIndexedDBDatabases", "WKWebsiteDataTypeSessionStorage"}},
  };
  for (const Case& c : cases) EXPECT_EQ(websiteDataTypeNames(c.types), c.names) << c.types;
}

TEST(WebsiteDataTypeNamesTest, EveryKindHasOneDistinctName) {
  const std::vector<std::string> all = websiteDataTypeNames(WEBKIT_WEBSITE_DATA_ALL);
  EXPECT_EQ(all.size(), 12u);
  // adjacent_find sees only equal neighbours, so this rules out every duplicate only because the
  // names come sorted.
  EXPECT_TRUE(std::adjacent_find(all.begin(), all.end()) == all.end());
  // Bit 20 alone gives an empty list, not a placeholder name.
  EXPECT_THAT(websiteDataTypeNames(1u << 20), IsEmpty());
  EXPECT_THAT(websiteDataTypeNames(WEBKIT_WEBSITE_DATA_HSTS_CACHE), ElementsAre("WKWebsiteDataTypeHSTSCache"));
}

}  // namespace
}  // namespace velmora::pages
