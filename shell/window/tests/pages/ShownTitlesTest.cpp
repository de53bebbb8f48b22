#include <string>

#include "shell/window/tests/pages/WindowFixture.hpp"

// What a page puts in its title reaches the sidebar's rows cleaned for showing: no control
// characters drawn as boxes, a title that would reorder its neighbours isolated, and the address
// where nothing visible is left.
namespace velmora::window::testing {
namespace {

using namespace std::chrono_literals;

class ShownTitlesTest : public WindowFixture {
 protected:
  // The text of the tab's row in the sidebar once the page's title has settled to `title`.
  std::string rowTextFor(const std::string& path, const std::string& script) {
    server_.page(path, "<title>start</title><p>page<script>document.title = " + script + ";</script>");
    auto& window = open(WindowOpening::addresses({*browser::Url::parse(server_.url(path))}));
    EXPECT_TRUE(waitForLoad(path));
    const browser::TabId tab = *window.model().activeTabID();
    EXPECT_TRUE(testsupport::spinUntil([&] {
      const auto title = active()->page.peek().title;
      return title && *title != "start";
    }));
    testsupport::spinFor(100ms);
    sidebar::TabRowView* row = window.browser().sidebar().tabList().tabRow(tab);
    return row != nullptr ? std::string(row->title().get_text()) : std::string("(no row)");
  }
};

TEST_F(ShownTitlesTest, ControlCharactersAreDroppedFromARowsTitle) {
  EXPECT_EQ(rowTextFor("/bell", "'Bell\\u0007 and\\u009B more'"), "Bell and more");
}

TEST_F(ShownTitlesTest, AnOverrideInATitleIsIsolated) {
  EXPECT_EQ(rowTextFor("/override", "'\\u202Egnp.exe'"), "\u2068\u202Egnp.exe\u2069");
}

TEST_F(ShownTitlesTest, ATitleOfNothingVisibleShowsTheAddress) {
  EXPECT_EQ(rowTextFor("/blank", "'\\u200B\\u200D\\u202E\\uFEFF'"), "127.0.0.1");
}

}  // namespace
}  // namespace velmora::window::testing
