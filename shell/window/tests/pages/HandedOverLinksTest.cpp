#include "shell/requests/WindowSheets.hpp"
#include "shell/window/tests/pages/WindowFixture.hpp"
#include "tests/support/RealInput.hpp"

// Links another program hands the window: they come forward with the page focused, except while a
// sheet waits on the window for the user's answer.
namespace velmora::window::testing {
namespace {

using namespace std::chrono_literals;

class HandedOverLinksTest : public WindowFixture {
 protected:
  browser::Url at(const std::string& path) { return *browser::Url::parse(server_.url(path)); }
};

TEST_F(HandedOverLinksTest, UnderASheetTheyOpenBehindTheActiveTabAndLeaveTheFocus) {
  server_.page("/", "<title>Here</title>");
  server_.page("/one", "<title>One</title>");
  server_.page("/two", "<title>Two</title>");
  auto& window = open(WindowOpening::addresses({at("/")}));
  ASSERT_TRUE(waitForLoad("/"));
  ASSERT_TRUE(testsupport::focusWindow(window.window()));
  const auto before = window.model().activeTabID();

  {
    auto sheet = requests::WindowSheets::of(window.window()).attach();
    window.browser().openAddresses({at("/one"), at("/two")}, browser::Activation::activatesFirst);
    EXPECT_EQ(window.model().shownTabIDs().size(), 3U);
    EXPECT_EQ(window.model().activeTabID(), before);
    EXPECT_TRUE(testsupport::spinUntil([&] { return server_.hits("/one") == 1 && server_.hits("/two") == 1; }));
    EXPECT_EQ(window.model().activeTabID(), before);
  }

  // With the sheet gone, the first handed-over address comes forward and its page takes the keys.
  window.browser().openAddresses({at("/two")}, browser::Activation::activatesFirst);
  EXPECT_NE(window.model().activeTabID(), before);
  ASSERT_TRUE(waitForLoad("/two"));
  EXPECT_TRUE(testsupport::spinUntil([&] { return window.browser().shownPage()->has_focus(); }));

  // Not asked to activate: behind, as under a sheet.
  const auto front = window.model().activeTabID();
  window.browser().openAddresses({at("/one")}, browser::Activation::keepsActive);
  EXPECT_EQ(window.model().activeTabID(), front);
  EXPECT_EQ(window.model().shownTabIDs().size(), 5U);
}

}  // namespace
}  // namespace velmora::window::testing
