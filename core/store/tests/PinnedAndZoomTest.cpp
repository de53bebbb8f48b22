/*
 * Checks that the pinned tabs are saved as one whole list and that each site has at most one zoom
 * level. Both tests write through the store and compare everything it reads back.
 */
#include "core/store/tests/StoreTestSupport.hpp"

namespace velmora_store {
namespace {

using pinned::PinnedRow;

TEST(Pinned, SavingReordersByKeyAndDeletesOnlyTheKeysLeftOut) {
  auto s = testing::memoryStore();
  const PinnedRow a{"A", "https://a.example/", "A"};
  const PinnedRow b{"B", "https://b.example/", "B"};
  ASSERT_TRUE(s.save_pinned_tabs({a, b}));
  // The same keys in another order move the rows, and a later save without a key deletes that row.
  ASSERT_TRUE(s.save_pinned_tabs({b, a}));
  EXPECT_EQ(*s.pinned_tabs(), (std::vector<PinnedRow>{b, a}));
  ASSERT_TRUE(s.save_pinned_tabs({a}));
  EXPECT_EQ(*s.pinned_tabs(), (std::vector<PinnedRow>{a}));
  ASSERT_TRUE(s.save_pinned_tabs({}));
  EXPECT_TRUE(s.pinned_tabs()->empty());
}

TEST(SiteZoom, OneRowPerSiteInTextOrderAndLevelsAboveZero) {
  auto s = testing::memoryStore();
  ASSERT_TRUE(s.set_site_zoom("https://b.example", 1.25, 1));
  ASSERT_TRUE(s.set_site_zoom("https://a.example", 0.5, 1));
  ASSERT_TRUE(s.set_site_zoom("https://b.example", 1.5, 2));
  EXPECT_EQ(*s.site_zooms(),
            (std::vector<site_zoom::SiteZoomRow>{{"https://a.example", 0.5}, {"https://b.example", 1.5}}));
  // The table refuses a level of zero, so no row is added for this site.
  EXPECT_EQ(s.set_site_zoom("https://c.example", 0, 1).error(), testing::failed("SQLITE_CONSTRAINT"));
  ASSERT_TRUE(s.remove_site_zoom("https://a.example"));
  // Removing a site that has no row still succeeds.
  ASSERT_TRUE(s.remove_site_zoom("https://none.example"));
  EXPECT_EQ(s.site_zooms()->size(), 1u);
}

}  // namespace
}  // namespace velmora_store
