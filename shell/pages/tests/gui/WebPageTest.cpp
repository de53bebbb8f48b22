#include <webkit/webkit.h>

#include <optional>
#include <string>
#include <vector>

#include "shell/base/Task.hpp"
#include "shell/pages/WebPage.hpp"
#include "shell/pages/tests/gui/PagesGuiTest.hpp"

namespace velmora::pages::testing {
namespace {

using WebPageTest = PagesGuiTest;

// How many pixels of the page as drawn now are find-match yellow.
int yellowPixels(WebKitWebView* view) {
  std::optional<int> count;
  webkit_web_view_get_snapshot(
      view, WEBKIT_SNAPSHOT_REGION_VISIBLE, WEBKIT_SNAPSHOT_OPTIONS_NONE, nullptr,
      +[](GObject* source, GAsyncResult* result, gpointer data) {
        auto* answer = static_cast<std::optional<int>*>(data);
        GdkTexture* texture = webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(source), result, nullptr);
        if (texture == nullptr) {
          *answer = -1;
          return;
        }
        const int width = gdk_texture_get_width(texture);
        const int height = gdk_texture_get_height(texture);
        std::vector<guchar> pixels(static_cast<std::size_t>(width) * height * 4);
        gdk_texture_download(texture, pixels.data(), static_cast<gsize>(width) * 4);
        int yellow = 0;
        // Downloaded as B, G, R, A bytes.
        for (std::size_t i = 0; i + 3 < pixels.size(); i += 4)
          if (pixels[i] < 80 && pixels[i + 1] > 200 && pixels[i + 2] > 200) ++yellow;
        g_object_unref(texture);
        *answer = yellow;
      },
      &count);
  if (!testsupport::spinUntil([&] { return count.has_value(); })) ADD_FAILURE() << "the page's snapshot never came";
  return count.value_or(-1);
}

TEST_F(WebPageTest, FindsAndCountsMatchesInThePage) {
  server.page("/three", R"(<title>three</title><p>Apple pie, apple tart</p><p id="x">and APPLE juice</p>
      <script>window.count = () => 0; var words = 'shadowed';</script><p hidden>apple hidden</p>)");
  WebPage page(factory->makeWebView(LoginGroup::shared()));
  PageWindow window(page.view());
  LoadRecorder loads(page.view().get());
  ASSERT_TRUE(loadAndWait(page.view().get(), server.url("/three"), loads));

  EXPECT_TRUE(base::runUntilDone(page.find("apple", browser::FindDirection::forwards)));
  EXPECT_TRUE(base::runUntilDone(page.find("apple", browser::FindDirection::forwards)));
  EXPECT_TRUE(base::runUntilDone(page.find("apple", browser::FindDirection::backwards)));
  EXPECT_FALSE(base::runUntilDone(page.find("pear", browser::FindDirection::forwards)));

  EXPECT_TRUE(base::runUntilDone(page.find("apple", browser::FindDirection::forwards)));
  const std::optional<browser::MatchCount> all = base::runUntilDone(page.countMatches("apple", 1000));
  ASSERT_TRUE(all.has_value());
  EXPECT_EQ(all->total, 3);
  // The selected match has its place among the matches; the next find moves it on by one.
  ASSERT_TRUE(all->place.has_value());
  EXPECT_TRUE(base::runUntilDone(page.find("apple", browser::FindDirection::forwards)));
  // The page's selection may reach the count's script world a moment after the find answered.
  std::optional<browser::MatchCount> moved;
  EXPECT_TRUE(testsupport::spinUntil([&] {
    moved = base::runUntilDone(page.countMatches("apple", 1000));
    return moved.has_value() && moved->place.has_value() && moved->place != all->place;
  }));
  ASSERT_TRUE(moved.has_value() && moved->place.has_value());
  EXPECT_EQ(*moved->place, *all->place % 3 + 1);
  EXPECT_FALSE(all->overLimit);
  const std::optional<browser::MatchCount> limited = base::runUntilDone(page.countMatches("apple", 2));
  ASSERT_TRUE(limited.has_value());
  EXPECT_EQ(limited->total, 2);
  EXPECT_TRUE(limited->overLimit);
  const std::optional<browser::MatchCount> none = base::runUntilDone(page.countMatches("pear", 1000));
  ASSERT_TRUE(none.has_value());
  EXPECT_EQ(none->total, 0);
}

TEST_F(WebPageTest, ANewerSearchSupersedesAnOlderOne) {
  server.page("/", "<title>t</title><p>word word");
  WebPage page(factory->makeWebView(LoginGroup::shared()));
  PageWindow window(page.view());
  LoadRecorder loads(page.view().get());
  ASSERT_TRUE(loadAndWait(page.view().get(), server.url("/"), loads));
  std::optional<bool> first;
  std::optional<bool> second;
  auto run = [](base::Task<bool> find, std::optional<bool>& out) -> base::Task<void> {
    out = co_await std::move(find);
  };
  base::spawn(run(page.find("word", browser::FindDirection::forwards), first));
  base::spawn(run(page.find("wor", browser::FindDirection::forwards), second));
  ASSERT_TRUE(testsupport::spinUntil([&] { return first.has_value() && second.has_value(); }));
  EXPECT_EQ(first, std::optional<bool>(false));
  EXPECT_EQ(second, std::optional<bool>(true));
}

TEST_F(WebPageTest, ZoomIsSetOnlyWhenItChangesAndReloadWithoutAnAddressGoesToTheCurrentItem) {
  server.page("/", "<title>t</title>");
  WebPage page(factory->makeWebView(LoginGroup::shared()));
  LoadRecorder loads(page.view().get());
  page.setZoom(1.25);
  EXPECT_DOUBLE_EQ(webkit_web_view_get_zoom_level(page.view().get()), 1.25);
  page.setZoom(1.25 + 0.00005);
  EXPECT_DOUBLE_EQ(webkit_web_view_get_zoom_level(page.view().get()), 1.25);
  EXPECT_FALSE(page.isMagnified());

  page.open(*browser::Url::parse(server.url("/")));
  ASSERT_TRUE(testsupport::spinUntil([&] { return loads.finished == 1; }));
  page.reload();
  ASSERT_TRUE(testsupport::spinUntil([&] { return loads.finished == 2; }));
  EXPECT_EQ(server.hits("/"), 2);
}

TEST_F(WebPageTest, EndingAFindUnmarksTheMatches) {
  server.page("/", "<title>marks</title><p style='font-size:40px'>apple pear apple plum apple</p>");
  WebPage page(factory->makeWebView(LoginGroup::shared()));
  PageWindow window(page.view());
  LoadRecorder loads(page.view().get());
  ASSERT_TRUE(loadAndWait(page.view().get(), server.url("/"), loads));
  EXPECT_TRUE(base::runUntilDone(page.find("apple", browser::FindDirection::forwards)));
  testsupport::spinFor(200ms);
  ASSERT_GT(yellowPixels(page.view().get()), 0) << "the engine marks the other matches while finding";
  page.endFind();
  testsupport::spinFor(200ms);
  EXPECT_EQ(yellowPixels(page.view().get()), 0);
  // The next find of the same words starts afresh and finds them.
  EXPECT_TRUE(base::runUntilDone(page.find("apple", browser::FindDirection::forwards)));
}

}  // namespace
}  // namespace velmora::pages::testing
