#include <gtest/gtest.h>

#include "shell/browser/tests/ModelTestSupport.hpp"

namespace velmora::browser {
namespace {

using testing::ModelFixture;
using testing::url;
using Strings = std::vector<std::string>;
using Ids = std::vector<TabId>;

TEST(BrowserModelLists, ANewModelHasNoList) {
  ModelFixture f;
  EXPECT_TRUE(f.model.tabs().empty());
  EXPECT_EQ(f.model.activeTabID(), std::nullopt);
  EXPECT_EQ(f.model.activeAddress(), std::nullopt);
  EXPECT_EQ(f.model.activePage(), PageState{});
  EXPECT_TRUE(f.model.showsEmptyPage());
  EXPECT_TRUE(f.model.shownTabIDs().empty());
  EXPECT_TRUE(f.model.rows().empty());
}

TEST(BrowserModelLists, FirstChangeMakesTheListOnce) {
  ModelFixture f;
  f.model.setActiveTabInNest("B", 42);
  EXPECT_EQ(f.model.listOrder(), Strings{"B"});
  EXPECT_EQ(f.model.list("B")->activeTabID, 42u);
  f.model.setActiveTabInNest("B", std::nullopt);
  EXPECT_EQ(f.model.listOrder(), Strings{"B"});
  EXPECT_EQ(f.changes, 2);
}

TEST(BrowserModelLists, OpenAddressesFillsANewWindow) {
  ModelFixture f;
  f.model.openAddresses({url("https://a.example/"), url("https://b.example/"), url("https://c.example/")});
  const auto tabs = f.model.tabs();
  ASSERT_EQ(tabs.size(), 3u);
  EXPECT_EQ(f.model.activeTabID(), tabs[0]->id);
  EXPECT_EQ(f.model.addressText(), "https://a.example/");
  EXPECT_EQ(f.pages->calls, (Strings{"group 1", "make shared", "host 1", "show", "page: open https://a.example/",
                                     "group 2", "make shared", "host 2", "show", "page: open https://b.example/",
                                     "group 3", "make shared", "host 3", "show", "page: open https://c.example/"}));
}

TEST(BrowserModelLists, EmptyOpeningShowsTheWelcomePage) {
  ModelFixture f;
  f.model.openAddresses({});
  ASSERT_EQ(f.model.tabs().size(), 1u);
  EXPECT_EQ(f.model.addressText(), "velmora://welcome");
}

TEST(BrowserModelLists, ClosingTheActiveTabActivatesTheNextShownTab) {
  ModelFixture f;
  auto a = f.addLoaded("A", "https://a.example/");
  auto b = f.addLoaded("A", "https://b.example/");
  auto c = f.addLoaded("A", "https://c.example/");
  f.model.setActiveTab(b->id);
  f.pages->calls.clear();
  EXPECT_EQ(f.model.closeTab(b->id, WakeNext::yes), b);
  EXPECT_EQ(f.model.activeTabID(), c->id);
  EXPECT_EQ(f.model.addressText(), "https://c.example/");
  EXPECT_EQ(f.pages->calls, Strings{"remove 2"});
  EXPECT_FALSE(b->hasPage());
  f.model.closeTab(c->id, WakeNext::yes);
  EXPECT_EQ(f.model.activeTabID(), a->id);
  f.model.closeTab(a->id, WakeNext::yes);
  EXPECT_EQ(f.model.activeTabID(), std::nullopt);
  EXPECT_TRUE(f.model.showsEmptyPage());
  EXPECT_EQ(f.model.addressText(), "");
}

}  // namespace
}  // namespace velmora::browser
