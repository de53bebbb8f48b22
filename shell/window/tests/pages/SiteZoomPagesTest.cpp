#include <glib-object.h>

#include "shell/browser/SiteZoom.hpp"
#include "shell/window/tests/pages/WindowFixture.hpp"

namespace velmora::window::testing {
namespace {

class SiteZoomPagesTest : public WindowFixture {
 protected:
  // The zoom level of the web view the window shows.
  double shownZoom() {
    Gtk::Widget* page = window_->browser().shownPage();
    if (page == nullptr) return 0.0;
    double level = 0.0;
    g_object_get(page->gobj(), "zoom-level", &level, nullptr);
    return level;
  }
};

TEST_F(SiteZoomPagesTest, ASitesLevelReachesItsPagesAfterTheLoadAndFollowsChanges) {
  server_.page("/a", "<title>A</title><p>zoomed");
  server_.page("/b", "<title>B</title><p>also zoomed");
  const auto first = *browser::Url::parse(server_.url("/a"));
  const auto site = browser::BrowserModel::siteKey(first);
  ASSERT_TRUE(site);
  browser::SiteZoom zoom(nullptr);
  zoom.setLevel(*site, 1.25, StorageDate{});

  auto& window = open(WindowOpening::addresses({first}));
  window.model().siteZoom = &zoom;
  ASSERT_TRUE(waitForLoad("/a"));
  ASSERT_TRUE(testsupport::spinUntil([&] { return window.browser().shownPage() != nullptr; }));
  EXPECT_DOUBLE_EQ(shownZoom(), 1.25);

  // Another page of the same site opens at the site's level.
  window.model().openAddress(*browser::Url::parse(server_.url("/b")), browser::TabChoice::current);
  ASSERT_TRUE(waitForLoad("/b"));
  EXPECT_DOUBLE_EQ(shownZoom(), 1.25);

  // Zooming the page stores the site's new level; a change made elsewhere reaches the page when
  // the window applies the levels again.
  const auto stepped = window.model().zoom(browser::ZoomDirection::in);
  ASSERT_TRUE(stepped);
  EXPECT_EQ(zoom.level(*site), *stepped);
  EXPECT_DOUBLE_EQ(shownZoom(), *stepped);
  zoom.setLevel(*site, 1.0, StorageDate{});
  window.model().applySiteZooms();
  EXPECT_DOUBLE_EQ(shownZoom(), 1.0);
}

}  // namespace
}  // namespace velmora::window::testing
