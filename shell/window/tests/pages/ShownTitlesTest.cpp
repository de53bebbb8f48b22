#include <string>

#include "shell/window/IsolatedTitle.hpp"
#include "shell/window/tests/pages/WindowFixture.hpp"

// What a page puts in its title reaches the sidebar's row and the window's title cleaned for
// showing: no control characters drawn as boxes, a title that would reorder its neighbours
// isolated, and the address where nothing visible is left.
namespace velmora::window::testing {
namespace {

using namespace std::chrono_literals;

struct Shown {
  std::string row;     // the row's title
  std::string letter;  // the row's tile
  std::string window;  // the window's title
};

class ShownTitlesTest : public WindowFixture {
 protected:
  // What the window shows of the tab once the page's script has set its title with `script`.
  Shown shownFor(const std::string& path, const std::string& script) {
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
    if (row == nullptr) return {"(no row)", "", ""};
    return {row->title().get_text().raw(), row->tile().letter().get_text().raw(), window.window().get_title().raw()};
  }
};

TEST_F(ShownTitlesTest, ControlCharactersAreDroppedFromTheShownTitle) {
  const Shown shown = shownFor("/bell", "'\\u0007Bell\\u0007 and\\u009B more'");
  EXPECT_EQ(shown.row, "Bell and more");
  EXPECT_EQ(shown.letter, "B");
  EXPECT_EQ(shown.window, isolatedTitle("Bell and more"));
}

TEST_F(ShownTitlesTest, AnOverrideInATitleIsIsolated) {
  const Shown shown = shownFor("/override", "'\\u202Egnp.exe'");
  EXPECT_EQ(shown.row, "\u2068\u202Egnp.exe\u2069");
  EXPECT_EQ(shown.letter, "G");
}

TEST_F(ShownTitlesTest, ATitleOfNothingVisibleShowsTheAddress) {
  const Shown shown = shownFor("/blank", "'\\u200B\\u200D\\u202E\\uFEFF'");
  EXPECT_EQ(shown.row, "127.0.0.1");
  EXPECT_EQ(shown.letter, "1");
  EXPECT_EQ(shown.window, isolatedTitle("127.0.0.1"));
}

}  // namespace
}  // namespace velmora::window::testing
