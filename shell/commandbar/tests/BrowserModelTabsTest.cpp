/*
 * Checks that the adapter over a browser model reports the tabs as facts and passes openings and
 * selections back to that model.
 */
#include <gtest/gtest.h>

#include "shell/browser/tests/ModelTestSupport.hpp"
#include "shell/commandbar/BrowserModelTabs.hpp"

namespace velmora::commandbar {
namespace {

using browser::testing::ModelFixture;
using browser::testing::url;

TEST(BrowserModelTabs, ReadsTheWindowsTabsAndOpensThroughItsModel) {
  ModelFixture f;
  auto web = f.addLoaded("A", "https://news.example/");
  auto resting = f.addResting("A", "https://food.example/");
  resting->memoryFigure.set("120 MB");
  f.model.setActiveTab(web->id);
  BrowserModelTabs tabs(f.model);

  const auto facts = tabs.tabs();
  ASSERT_EQ(facts.size(), 2u);
  EXPECT_EQ(facts[0].searchable.id, web->id);
  EXPECT_EQ(facts[0].searchable.url, "https://news.example/");
  EXPECT_TRUE(facts[0].searchable.hasPage);
  EXPECT_EQ(facts[1].searchable.rest, velmora_interface::TabRest::resting);
  EXPECT_EQ(facts[1].memoryFigure, "120 MB");
  EXPECT_EQ(tabs.activeTabID(), web->id);
  EXPECT_TRUE(tabs.holds(resting->id));
  EXPECT_FALSE(tabs.holds(9999));

  // The new tab also becomes the active one, which is why addressText then reads its address.
  tabs.openAddress("https://new.example/", OpenIn::newTab);
  EXPECT_EQ(f.model.tabs().size(), 3u);
  EXPECT_EQ(tabs.addressText(), "https://new.example/");
  // Text that is no address must not add a tab, so the count stays at three.
  tabs.openAddress("not an address", OpenIn::activeTab);
  EXPECT_EQ(f.model.tabs().size(), 3u);
  tabs.selectTab(resting->id);
  EXPECT_EQ(tabs.activeTabID(), resting->id);
}

}  // namespace
}  // namespace velmora::commandbar
