/*
 * Runs the whole path from key press to browser model: a shortcut activates a window action, the
 * action opens the host with a purpose, typed text reaches the bar's model, and the selected row
 * decides what Return does. The tests read the outcome from the host's view, the bar's model and
 * the calls the page fixture recorded. Input travels through the X server and the GTK main loop,
 * so a test waits with spinUntil() for a state before it sends input that depends on it.
 */
#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>
#include <gtkmm/box.h>
#include <gtkmm/overlay.h>
#include <gtkmm/text.h>

#include <memory>
#include <string>
#include <vector>

#include "shell/browser/tests/ModelTestSupport.hpp"
#include "shell/commandbar/BrowserModelTabs.hpp"
#include "shell/commandbar/views/CommandBarHost.hpp"
#include "shell/commandbar/views/tests/gui/TestChords.hpp"
#include "shell/commandbar/views/tests/gui/TypeText.hpp"
#include "shell/kit/ChildPlacement.hpp"
#include "shell/window/BrowserWindow.hpp"
#include "tests/support/Display.hpp"
#include "tests/support/MainLoop.hpp"
#include "tests/support/RealInput.hpp"
#include "tests/support/TestServer.hpp"

// The command bar in a browser window on the test display, driven by real key presses and clicks
// through the X server: the window's "New tab" and "Edit address" chords open it, Return runs what
// was typed through the window's browser model, Escape and a click outside close it and hand the
// keyboard focus back.
namespace velmora::commandbar {
namespace {

using namespace std::chrono_literals;
using testing::typeText;
using testsupport::clickAt;
using testsupport::focusWindow;
using testsupport::typeChord;

// Members are built in declaration order and destroyed in reverse. Here tabs takes the model in f,
// bar takes tabs, and host takes overlay and bar, so a member moved above one it uses would
// receive a reference to an object not yet built.
class CommandBarWindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(testsupport::ensureGtk()); }

  // Stacks the address text above a page text that expands into the remaining height, so a click
  // near the window's bottom edge lands on the page. The actions are added without a prefix, while
  // the chords name them with "win.", the group GTK gives to a window's actions.
  CommandBarWindowTest() : content(Gtk::Orientation::VERTICAL) {
    content.append(address);
    page.set_vexpand(true);
    content.append(page);
    overlay.set_child(content);
    window.setContent(overlay);
    window.set_default_size(900, 600);
    window.add_action("new-tab", [this] { host.open(CommandBarModel::Purpose::newTab); });
    window.add_action("edit-address", [this] { host.open(CommandBarModel::Purpose::thisTab); });
    testing::giveChords(window, {"win.new-tab", "win.edit-address"});
  }

  // The address text must hold the focus before a test opens the bar, because the Escape test
  // expects the focus to return there. A failed assertion here keeps the test body from running.
  void SetUp() override {
    window.present();
    ASSERT_TRUE(focusWindow(window));
    address.grab_focus();
    ASSERT_TRUE(testsupport::spinUntil([&] { return address.has_focus(); }));
  }

  bool barShows() const { return host.view() != nullptr; }
  // The host has no view while the bar is closed, so the view is tested before its field is asked.
  bool fieldHasFocus() const { return host.view() && host.view()->field().has_focus(); }
  // Keeps just the recorded calls that open an address and strips the prefix, which is 11
  // characters long with its final space. The result is in call order, so comparing it with a
  // one-element list also proves that nothing else was opened.
  std::vector<std::string> opened() {
    std::vector<std::string> out;
    for (const auto& call : f.pages->calls) {
      if (call.starts_with("page: open ")) out.push_back(call.substr(11));
    }
    return out;
  }

  browser::testing::ModelFixture f;
  BrowserModelTabs tabs{f.model};
  // The search engine is fixed, so the address built from typed words is known in advance.
  CommandBarModel bar{tabs, {{}, nullptr, [] { return velmora_interface::SearchEngine::duckDuckGo; }}};
  window::BrowserWindow window;
  Gtk::Overlay overlay;
  Gtk::Box content;
  Gtk::Text address;  // what had focus before the bar opened
  Gtk::Text page;     // stands for the page area
  // Running a row moves the focus through this callback; Escape goes back to the widget that had
  // it before the bar opened.
  CommandBarHost host{overlay, bar, {.focusPage = [this] { page.grab_focus(); }}};
};

TEST_F(CommandBarWindowTest, NewTabChordOpensTheBarAndReturnOpensTheTypedAddress) {
  testsupport::TestServer server;
  server.page("/hello", "<title>Hello</title><p>hi");
  typeChord({GDK_KEY_Control_L, GDK_KEY_t});
  ASSERT_TRUE(testsupport::spinUntil([&] { return fieldHasFocus(); }));
  EXPECT_EQ(bar.purpose(), CommandBarModel::Purpose::newTab);
  // The panel is centred 112 points below the top, 640 wide at most.
  const auto frame = kit::boundsIn(*host.view(), window);
  ASSERT_TRUE(frame);
  EXPECT_DOUBLE_EQ(frame->y, 112);
  EXPECT_DOUBLE_EQ(frame->width, 640);
  // In a window 900 wide this is (900 − 640) / 2 = 130; the real width is read because the window
  // may get another size than it asked for.
  EXPECT_DOUBLE_EQ(frame->x, (window.get_width() - 640) / 2.0);

  const std::string url = server.url("/hello");
  typeText(url);
  // Return must wait until the model holds the full address, or it would run the row made for a
  // shorter one.
  ASSERT_TRUE(testsupport::spinUntil([&] { return bar.text() == url; }));
  EXPECT_EQ(bar.rows().front().title(), "Open " + url);
  typeChord({GDK_KEY_Return});
  ASSERT_TRUE(testsupport::spinUntil([&] { return !barShows(); }));
  EXPECT_EQ(opened(), (std::vector<std::string>{url}));
  EXPECT_EQ(f.model.addressText(), url);
  // Running a row gives the keyboard to the page.
  EXPECT_TRUE(testsupport::spinUntil([&] { return page.has_focus(); }));
}

TEST_F(CommandBarWindowTest, WordsAndReturnOpenTheSearchEnginesAddressInTheTab) {
  typeChord({GDK_KEY_Control_L, GDK_KEY_l});
  ASSERT_TRUE(testsupport::spinUntil([&] { return fieldHasFocus(); }));
  EXPECT_EQ(bar.purpose(), CommandBarModel::Purpose::thisTab);
  typeText("red fox");
  ASSERT_TRUE(testsupport::spinUntil([&] { return bar.text() == "red fox"; }));
  // The web search is the last row, after whatever else matches, so it is read from the back.
  EXPECT_EQ(host.view()->rowViews().back()->title().get_text(), "Search the web for \u201cred fox\u201d");
  typeChord({GDK_KEY_Return});
  ASSERT_TRUE(testsupport::spinUntil([&] { return !barShows(); }));
  EXPECT_EQ(opened(), (std::vector<std::string>{"https://duckduckgo.com/?q=red+fox"}));
}

TEST_F(CommandBarWindowTest, EscapeAndAClickOutsideCloseItAndGiveFocusBack) {
  typeChord({GDK_KEY_Control_L, GDK_KEY_t});
  ASSERT_TRUE(testsupport::spinUntil([&] { return fieldHasFocus(); }));
  // Shift+Escape is another chord: the bar stays.
  typeChord({GDK_KEY_Shift_L, GDK_KEY_Escape});
  EXPECT_TRUE(barShows());
  typeChord({GDK_KEY_Escape});
  ASSERT_TRUE(testsupport::spinUntil([&] { return !barShows(); }));
  // The view being gone shows only that the host has closed; the model has to be closed as well.
  EXPECT_FALSE(bar.isOpen());
  EXPECT_TRUE(testsupport::spinUntil([&] { return address.has_focus(); }));

  typeChord({GDK_KEY_Control_L, GDK_KEY_t});
  ASSERT_TRUE(testsupport::spinUntil([&] { return fieldHasFocus(); }));
  // A click inside the panel leaves it open; one outside closes it and still reaches its target.
  const auto frame = kit::boundsIn(*host.view(), window);
  clickAt(window, frame->x + 200, frame->y + 20);
  EXPECT_TRUE(barShows());
  // This point lies over the page text, so the focus ends there and not in the address text that
  // had it before the bar opened.
  clickAt(window, 20, window.get_height() - 20);
  ASSERT_TRUE(testsupport::spinUntil([&] { return !barShows(); }));
  EXPECT_TRUE(testsupport::spinUntil([&] { return page.has_focus(); }));
}

TEST_F(CommandBarWindowTest, ArrowKeysMoveTheSelectionAndAnnounceIt) {
  std::vector<std::string> spoken;
  auto tab = f.addLoaded("A", "https://news.example/");
  tab->page.set([&] {
    auto state = tab->page.peek();
    state.title = "Newsroom";
    return state;
  }());
  // A second tab becomes the active one, so the last check passes only if Return on the first row
  // really switches back to the loaded tab.
  f.model.setActiveTab(f.add("A")->id);
  typeChord({GDK_KEY_Control_L, GDK_KEY_t});
  ASSERT_TRUE(testsupport::spinUntil([&] { return fieldHasFocus(); }));
  // Set before typing starts, so an announcement made while the rows change would also land in the
  // list. The later comparison therefore shows that typing alone announces nothing here.
  host.view()->onAnnounce = [&](const std::string& text) { spoken.push_back(text); };
  typeText("news");
  ASSERT_TRUE(testsupport::spinUntil([&] { return host.view()->rowViews().size() == 2; }));
  EXPECT_TRUE(host.view()->rowViews()[0]->isSelected());
  // What assistive technologies read: the panel, its field, a header as written, a row's label.
  auto spokenAs = [](Gtk::Widget& widget, const char* label) {
    // GTK returns null when the label matches and an allocated message when it differs. The
    // message has to be freed, and g_free() accepts null.
    char* error =
        gtk_test_accessible_check_property(GTK_ACCESSIBLE(widget.gobj()), GTK_ACCESSIBLE_PROPERTY_LABEL, label);
    const bool same = error == nullptr;
    g_free(error);
    return same;
  };
  EXPECT_TRUE(spokenAs(*host.view(), "Command bar"));
  EXPECT_TRUE(spokenAs(host.view()->field(), CommandBarView::kPlaceholder));
  EXPECT_TRUE(spokenAs(*host.view()->headerLabels()[0], "Open tabs"));
  EXPECT_EQ(host.view()->headerLabels()[0]->get_text(), "OPEN TABS");
  EXPECT_TRUE(spokenAs(*host.view()->rowViews()[0], "Newsroom"));
  EXPECT_EQ(gtk_accessible_get_accessible_role(GTK_ACCESSIBLE(host.view()->rowViews()[0]->gobj())),
            GTK_ACCESSIBLE_ROLE_BUTTON);
  EXPECT_TRUE(host.view()->rowViews()[0]->returnHint().get_visible());
  typeChord({GDK_KEY_Down});
  typeChord({GDK_KEY_Down});
  EXPECT_TRUE(host.view()->rowViews()[1]->isSelected());
  // Two presses of Down give a single announcement: the first moves from row 0 to row 1, the last
  // one, and the second has nowhere to go.
  EXPECT_EQ(spoken, (std::vector<std::string>{"Search the web for news"}));
  typeChord({GDK_KEY_Up});
  typeChord({GDK_KEY_Return});
  ASSERT_TRUE(testsupport::spinUntil([&] { return !barShows(); }));
  EXPECT_EQ(f.model.activeTabID(), tab->id);
}

// The first letter, z, already finds nothing, so the sentence appears and is announced with z in
// it. The letters q and x then change the visible text without another announcement, which is why
// the spoken text and the label differ at the end.
TEST_F(CommandBarWindowTest, TheNothingFoundSentenceIsAnnouncedWhenItAppearsOnly) {
  std::vector<std::string> spoken;
  typeChord({GDK_KEY_Control_L, GDK_KEY_t});
  ASSERT_TRUE(testsupport::spinUntil([&] { return fieldHasFocus(); }));
  host.view()->onAnnounce = [&](const std::string& text) { spoken.push_back(text); };
  // Without a history service a search that finds nothing says so at once.
  typeText("zq");
  ASSERT_TRUE(testsupport::spinUntil([&] { return host.view()->emptyLabel().get_visible(); }));
  typeText("x");
  ASSERT_TRUE(testsupport::spinUntil([&] { return bar.text() == "zqx"; }));
  EXPECT_EQ(host.view()->emptyLabel().get_text(),
            "Velmora found nothing for \u201czqx\u201d in your tabs, history or actions.");
  EXPECT_EQ(spoken,
            (std::vector<std::string>{"Velmora found nothing for \u201cz\u201d in your tabs, history or actions."}));
  // The panel is as tall as its parts: field row, the sentence's block, the web row, the hints.
  EXPECT_EQ(host.view()->get_height(), 94 + 1 * 18 + 90 + 36);
}

TEST_F(CommandBarWindowTest, AClickOnARowRunsIt) {
  auto tab = f.addLoaded("A", "https://news.example/");
  auto state = tab->page.peek();
  state.title = "Newsroom";
  tab->page.set(state);
  f.model.setActiveTab(f.add("A")->id);
  typeChord({GDK_KEY_Control_L, GDK_KEY_t});
  ASSERT_TRUE(testsupport::spinUntil([&] { return fieldHasFocus(); }));
  typeText("news");
  ASSERT_TRUE(testsupport::spinUntil([&] { return host.view()->rowViews().size() == 2; }));
  // The row's bounds are taken in window coordinates because clickAt() is given points in the
  // window; the click goes to the middle of the row's height.
  const auto row = kit::boundsIn(*host.view()->rowViews()[0], window);
  ASSERT_TRUE(row);
  clickAt(window, row->x + 100, row->y + row->height / 2);
  ASSERT_TRUE(testsupport::spinUntil([&] { return !barShows(); }));
  EXPECT_EQ(f.model.activeTabID(), tab->id);
  EXPECT_TRUE(testsupport::spinUntil([&] { return page.has_focus(); }));
}

TEST_F(CommandBarWindowTest, InAShortWindowThePanelStopsAboveTheBottomAndTheListScrolls) {
  for (int i = 1; i <= 6; ++i) {
    auto tab = f.addLoaded("A", "https://news" + std::to_string(i) + ".example/");
    auto state = tab->page.peek();
    state.title = "News " + std::to_string(i);
    tab->page.set(state);
  }
  // The active tab is a seventh one that adds no row, which leaves the six news tabs and the web
  // row.
  f.model.setActiveTab(f.add("A")->id);
  window.set_default_size(900, 300);
  // The wait accepts up to 500 points, not just the 300 asked for. Even at 500 the panel may take
  // only 500 − 128 = 372, less than the 392 it wants, so the list still has to scroll.
  ASSERT_TRUE(testsupport::spinUntil([&] { return overlay.get_height() <= 500; }));
  typeChord({GDK_KEY_Control_L, GDK_KEY_t});
  ASSERT_TRUE(testsupport::spinUntil([&] { return fieldHasFocus(); }));
  typeText("news");
  ASSERT_TRUE(testsupport::spinUntil([&] { return host.view()->rowViews().size() == 7; }));
  // Six tabs and the web row want 392 points; the window leaves 112 above and 16 below.
  EXPECT_DOUBLE_EQ(host.view()->listHeight(), 6 * 32 + 5 * 2 + 32 + 32 + 32);
  ASSERT_TRUE(testsupport::spinUntil([&] { return host.view()->get_height() == overlay.get_height() - 128; }));
  // The last row is scrolled into view when the selection reaches it.
  for (int i = 0; i < 6; ++i) typeChord({GDK_KEY_Down});
  // Six presses lead from row 0 to row 6, the last of seven. Its bounds are relative to the panel,
  // so a bottom edge beyond the panel's height would mean the row is still cut off.
  const auto row = kit::boundsIn(*host.view()->rowViews().back(), *host.view());
  ASSERT_TRUE(row);
  EXPECT_LE(row->y + row->height, host.view()->get_height());
}

}  // namespace
}  // namespace velmora::commandbar
