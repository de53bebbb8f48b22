#include <gdk/gdkkeysyms.h>

#include "shell/commandbar/views/WindowCommandBar.hpp"
#include "shell/commandbar/views/tests/gui/TestChords.hpp"
#include "shell/commandbar/views/tests/gui/TypeText.hpp"
#include "shell/window/IsolatedTitle.hpp"
#include "shell/window/tests/pages/WindowFixture.hpp"
#include "tests/support/RealInput.hpp"

// The command bar plugged into a real browser window over real web views and the shared test server:
// the window's chords open it, and what Return runs loads in the window's tab.
namespace velmora::commandbar {
namespace {

class WindowCommandBarTest : public window::testing::WindowFixture {
 protected:
  // Opens the window on a first page and plugs the command bar in, as the application does.
  window::BrowserWindowController& openWindow() {
    server_.page("/start", "<title>Start</title>");
    auto& window = open(window::WindowOpening::addresses({*browser::Url::parse(server_.url("/start"))}));
    EXPECT_TRUE(waitForLoad("/start"));
    attach(window);
    return window;
  }

  void attach(window::BrowserWindowController& window) {
    WindowCommandBar::Attachment attachment;
    attachment.windows = [this] { return std::vector<CommandBarWindow*>{bar_}; };
    attachment.searchEngine = [] { return velmora_interface::SearchEngine::ecosia; };
    attachment.announce = [this](const std::string& text, int priority) { announced.emplace_back(text, priority); };
    attachment.closePanels = [] {};
    attachment.restOffer = [] { return std::optional<ActionMapActing::RestOffer>(); };
    attachment.restOffered = [] {};
    bar_ = &WindowCommandBar::attach(window, std::move(attachment));
    // The application gives the window its chords; here the window holds them itself.
    testing::giveChords(window.window(), {"win.new-tab", "win.edit-address"});
    EXPECT_TRUE(testsupport::focusWindow(window.window()));
  }

  WindowCommandBar* bar_ = nullptr;
};

TEST_F(WindowCommandBarTest, AWindowOpenedForANewTabShowsTheBarOnceItIsPluggedIn) {
  auto& window = open(window::WindowOpening::newTab());
  attach(window);
  ASSERT_TRUE(bar_->isOpen());
  EXPECT_EQ(bar_->model().purpose(), CommandBarModel::Purpose::newTab);
  EXPECT_TRUE(testsupport::spinUntil([&] { return bar_->field()->has_focus(); }));
}

TEST_F(WindowCommandBarTest, TypedAddressLoadsInANewTab) {
  server_.page("/hello", "<title>Hello there</title><p>hi");
  auto& window = openWindow();
  testsupport::typeChord({GDK_KEY_Control_L, GDK_KEY_t});
  ASSERT_TRUE(testsupport::spinUntil([&] { return bar_->isOpen() && bar_->field()->has_focus(); }));
  testing::typeText(server_.url("/hello"));
  testsupport::typeChord({GDK_KEY_Return});
  ASSERT_TRUE(waitForLoad("/hello"));
  EXPECT_EQ(server_.hits("/hello"), 1);
  EXPECT_FALSE(bar_->isOpen());
  EXPECT_EQ(window.model().shownTabIDs().size(), 2u);
  ASSERT_TRUE(testsupport::spinUntil(
      [&] { return window.window().get_title().raw() == window::isolatedTitle("Hello there"); }));
  // The page has the keyboard afterwards.
  EXPECT_TRUE(testsupport::spinUntil([&] { return window.browser().shownPage()->has_focus(); }));
}

TEST_F(WindowCommandBarTest, EditAddressOffersThisPageAndEscapeGivesTheKeyboardBack) {
  auto& window = openWindow();
  window.browser().focusPage();
  ASSERT_TRUE(testsupport::spinUntil([&] { return window.browser().shownPage()->has_focus(); }));
  testsupport::typeChord({GDK_KEY_Control_L, GDK_KEY_l});
  ASSERT_TRUE(testsupport::spinUntil([&] { return bar_->isOpen(); }));
  auto& model = bar_->model();
  EXPECT_EQ(model.text(), server_.url("/start"));
  // Copying the address and reloading are offered from the window's own commands, with their chords.
  ASSERT_FALSE(model.groups().empty());
  EXPECT_EQ(model.groups().front().kind, Group::Kind::thisPage);
  ASSERT_GE(model.rows().size(), 2u);
  EXPECT_EQ(model.rows()[0].label(), "Copy address, Control Shift C");
  EXPECT_EQ(model.rows()[1].label(), "Reload page, Control R");
  // Words become the search engine's address (not loaded here: the tests reach no other host).
  testing::typeText("kiwi");
  ASSERT_TRUE(testsupport::spinUntil([&] { return model.text() == "kiwi"; }));
  EXPECT_EQ(std::get<SearchRow>(model.rows().back().value).url, "https://www.ecosia.org/search?q=kiwi");
  testsupport::typeChord({GDK_KEY_Escape});
  ASSERT_TRUE(testsupport::spinUntil([&] { return !bar_->isOpen(); }));
  EXPECT_TRUE(testsupport::spinUntil([&] { return window.browser().shownPage()->has_focus(); }));
  EXPECT_EQ(server_.url("/start"), active()->page.peek().url->text());
}

}  // namespace
}  // namespace velmora::commandbar
