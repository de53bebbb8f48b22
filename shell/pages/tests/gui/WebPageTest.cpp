#include <webkit/webkit.h>

#include <optional>
#include <string>

#include "shell/base/Task.hpp"
#include "shell/pages/WebPage.hpp"
#include "shell/pages/tests/gui/PagesGuiTest.hpp"

namespace velmora::pages::testing {
namespace {

using WebPageTest = PagesGuiTest;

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
  const std::optional<browser::MatchCount> moved = base::runUntilDone(page.countMatches("apple", 1000));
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

}  // namespace
}  // namespace velmora::pages::testing
