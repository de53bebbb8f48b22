#include <algorithm>

#include "shell/base/LogRecorder.hpp"
#include "shell/window/tests/pages/WindowFixture.hpp"
#include "tests/support/RealInput.hpp"

// What a page may do only on the user's own press, once per press: start another program through a
// link, and open a window.
namespace velmora::window::testing {
namespace {

using namespace std::chrono_literals;

// A stand-in for the desktop's programs: a "Mail" program for mail links that records each start.
class RecordingPrograms final : public requests::LinkPrograms {
 public:
  std::optional<Program> programFor(const std::string& scheme) override {
    if (scheme != "mailto") return std::nullopt;
    return Program{"Mail", *browser::Url::parse("file:///usr/bin/mail"),
                   [this](const std::string& address) { started.push_back(address); }};
  }
  std::vector<std::string> started;
};

class PageGesturesTest : public WindowFixture {
 protected:
  void SetUp() override {
    WindowFixture::SetUp();
    services_.linkPrograms = &programs_;
  }

  browser::Url urlOf(const std::string& path) const { return *browser::Url::parse(server_.url(path)); }

  // Opens a window on the path and waits until its page has loaded and the window is in front.
  BrowserWindowController& openOn(const std::string& path) {
    auto& window = open(WindowOpening::addresses({urlOf(path)}));
    EXPECT_TRUE(waitForLoad(path));
    EXPECT_TRUE(testsupport::focusWindow(window.window()));
    return window;
  }
  void clickPage() { testsupport::clickAt(*window_->browser().shownPage(), 40, 40); }
  [[nodiscard]] bool titleIs(const std::string& title) {
    return testsupport::spinUntil([&] { return active()->page.peek().title == title; });
  }

  RecordingPrograms programs_;
};

// A page that clicks its mail link 300 times as it loads starts nothing, and says so once; the
// user's click that makes it click the link 300 times starts the mail program once, with the
// address rebuilt.
TEST_F(PageGesturesTest, ScriptedMailClicksStartNothingAndARealClickStartsTheMailProgramOnce) {
  server_.page("/mail", clickablePage("<a id=m href='mailto:a@b.example?subject=Hi&attach=/etc/passwd'>mail</a>"
                                      "<div class=area onclick=\"clickMail(); document.title = 'clicked'\">go</div>"
                                      "<script>function clickMail() {"
                                      "  for (let i = 0; i < 300; i++) document.getElementById('m').click(); }"
                                      "addEventListener('load', () => { clickMail(); document.title = 'loaded'; });"
                                      "</script>"));
  log::LogRecorder logs;
  openOn("/mail");
  ASSERT_TRUE(titleIs("loaded"));
  testsupport::spinFor(500ms);
  EXPECT_TRUE(programs_.started.empty());
  EXPECT_EQ(std::ranges::count(logs.messages("links"),
                               "Refused a page's link to another program: each needs a click or key press of its own"),
            1);

  clickPage();
  ASSERT_TRUE(titleIs("clicked"));
  ASSERT_TRUE(testsupport::spinUntil([&] { return !programs_.started.empty(); }));
  testsupport::spinFor(500ms);
  EXPECT_EQ(programs_.started, std::vector<std::string>{"mailto:a@b.example?subject=Hi"});
  EXPECT_TRUE(active()->dialogs.peek().empty());
}

// One click that opens 500 windows gets one tab; the other 499 are counted in one notice over the
// opening page, which goes when dismissed and with the page's next navigation.
TEST_F(PageGesturesTest, OneClickOpeningManyWindowsGetsOneTabAndANoticeCountingTheRest) {
  server_.page("/", clickablePage("<div class=area onclick=\"for (let i = 0; i < 500; i++) window.open('/opened?' + i);"
                                  "document.title = 'clicked'\">open</div>"));
  server_.page("/opened", "<title>opened</title>");
  log::LogRecorder logs;
  auto& window = openOn("/");
  const browser::TabId opener = *window.model().activeTabID();
  EXPECT_EQ(window.browser().popupNotice().shown(), nullptr);
  clickPage();
  ASSERT_TRUE(testsupport::spinUntil([&] { return window.model().shownTabIDs().size() == 2; }));
  ASSERT_TRUE(testsupport::spinUntil([&] { return window.model().tab(opener)->blockedPopups.peek() == 499; }));
  testsupport::spinFor(500ms);
  EXPECT_EQ(window.model().shownTabIDs().size(), 2u);
  EXPECT_TRUE(testsupport::spinUntil([&] { return server_.hits("/opened") == 1; }));
  EXPECT_EQ(std::ranges::count(logs.messages("pages"), "Blocked a page's pop-up: one window per click or key press"),
            1);

  // The opened page in front has no notice; the opener shows its count.
  EXPECT_EQ(window.browser().popupNotice().shown(), nullptr);
  window.model().selectTab(opener);
  window.browser().showActivePage();
  ASSERT_TRUE(testsupport::spinUntil([&] { return window.browser().popupNotice().shown() != nullptr; }));
  PopupNoticeView* notice = window.browser().popupNotice().shown();
  EXPECT_EQ(notice->label().get_text(), "Blocked 499 pop-ups from this page");
  EXPECT_TRUE(testsupport::spinUntil([&] { return notice->get_mapped() && notice->get_width() > 0; }));

  notice->dismissButton().activate();
  EXPECT_TRUE(testsupport::spinUntil([&] { return window.browser().popupNotice().shown() == nullptr; }));

  // A second click opens one more window and counts afresh; the next navigation clears it.
  ASSERT_TRUE(waitForLoad("/"));
  clickPage();
  ASSERT_TRUE(testsupport::spinUntil([&] { return window.model().shownTabIDs().size() == 3; }));
  ASSERT_TRUE(testsupport::spinUntil([&] { return window.model().tab(opener)->blockedPopups.peek() == 499; }));
  window.model().selectTab(opener);
  window.browser().showActivePage();
  ASSERT_TRUE(testsupport::spinUntil([&] { return window.browser().popupNotice().shown() != nullptr; }));
  window.model().reload();
  EXPECT_TRUE(testsupport::spinUntil([&] { return window.browser().popupNotice().shown() == nullptr; }));
}

// A web page's way to an internal page, through a window it opens or a redirect in one, leaves no
// blank tab behind.
TEST_F(PageGesturesTest, AWindowForAnInternalPageLeavesNoBlankTab) {
  struct Case {
    const char* name;
    const char* opener;
  };
  const Case cases[] = {
      {"script", "<div class=area onclick=\"window.open('velmora://welcome'); document.title = 'clicked'\">x</div>"},
      {"redirect", "<a class=area target=_blank href='/to-internal' onclick=\"document.title = 'clicked'\">x</a>"},
  };
  server_.redirect("/to-internal", "velmora://welcome");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server_.page("/", clickablePage(c.opener));
    auto& window = openOn("/");
    const browser::TabId opener = *window.model().activeTabID();
    clickPage();
    ASSERT_TRUE(testsupport::spinUntil([&] { return window.model().tab(opener)->page.peek().title == "clicked"; }));
    testsupport::spinFor(1500ms);
    EXPECT_TRUE(testsupport::spinUntil([&] { return window.model().shownTabIDs().size() == 1; }));
    EXPECT_EQ(window.model().activeTabID(), opener);
    window_.reset();
  }
}

}  // namespace
}  // namespace velmora::window::testing
