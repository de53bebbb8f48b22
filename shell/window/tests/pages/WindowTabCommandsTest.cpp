#include <gdkmm/clipboard.h>
#include <gdkmm/contentformats.h>

#include <string>
#include <utility>
#include <vector>

#include "shell/window/tests/pages/WindowFixture.hpp"

// The window's commands on a tab and on the active page, over real pages: what each changes, logs
// and announces.
namespace velmora::window::testing {
namespace {

using namespace std::chrono_literals;

class RecordingBar final : public CommandBarSlot {
 public:
  explicit RecordingBar(std::vector<CommandBarPurpose>& opened) : opened_(opened) {}
  void open(CommandBarPurpose purpose) override { opened_.push_back(purpose); }
  void close(RestoresFocus) override {}
  bool isOpen() const override { return false; }
  Gtk::Widget* field() override { return nullptr; }

 private:
  std::vector<CommandBarPurpose>& opened_;
};

class ForgettingHistory final : public history::HistoryReports {
 public:
  void recordVisit(const std::string&, std::uint64_t, std::optional<std::string>) override {}
  void recordTitle(const std::optional<std::string>&, std::uint64_t) override {}
  void seed(std::uint64_t, const std::string&, const std::string&) override {}
  void forget(std::uint64_t tabId) override { forgotten.push_back(tabId); }
  std::vector<std::uint64_t> forgotten;
};

class WindowTabCommandsTest : public WindowFixture {
 protected:
  browser::Url at(const std::string& path) { return *browser::Url::parse(server_.url(path)); }

  BrowserWindowController& openPages(const std::vector<std::string>& paths) {
    std::vector<browser::Url> urls;
    for (const auto& path : paths) {
      server_.page(path, "<title>" + path + "</title><p>page");
      urls.push_back(at(path));
    }
    auto& window = open(WindowOpening::addresses(urls));
    EXPECT_TRUE(waitForLoad(paths.front()));
    return window;
  }

  std::string clipboardText(BrowserWindowController& window) {
    std::optional<std::string> text;
    auto clipboard = window.browser().root().get_clipboard();
    clipboard->read_text_async(
        [&](Glib::RefPtr<Gio::AsyncResult>& result) { text = std::string(clipboard->read_text_finish(result)); });
    testsupport::spinUntil([&] { return text.has_value(); });
    return text.value_or("");
  }
};

TEST_F(WindowTabCommandsTest, ZoomStepsLogTheLevelAndAnnounceItsWords) {
  auto& window = openPages({"/z"});
  log::LogRecorder logs;
  announced.clear();
  window.browser().zoom(browser::ZoomDirection::in);
  window.browser().zoom(browser::ZoomDirection::actual);
  ASSERT_EQ(logs.messages("pages").size(), 2U);
  const std::string stepped = logs.messages("pages")[0];
  ASSERT_TRUE(stepped.starts_with("Zoom: ") && stepped.ends_with("%")) << stepped;
  const std::string percent = stepped.substr(6);
  EXPECT_NE(percent, "100%");
  EXPECT_EQ(logs.messages("pages")[1], "Zoom: 100%");
  EXPECT_EQ(announced, (std::vector<std::pair<std::string, int>>{{"Zoom " + percent, 10}, {"Actual size", 10}}));
  // Already at actual size: nothing moves, so nothing is logged or announced.
  window.browser().zoom(browser::ZoomDirection::actual);
  EXPECT_EQ(logs.messages("pages").size(), 2U);
  EXPECT_EQ(announced.size(), 2U);
}

TEST_F(WindowTabCommandsTest, CopyAddressOffersTheAddressAsALinkAndAsTextAndAnnouncesIt) {
  auto& window = openPages({"/c"});
  announced.clear();
  window.browser().copyTabAddress(*window.model().activeTabID());
  auto formats = window.browser().root().get_clipboard()->get_formats();
  EXPECT_TRUE(formats->contain_mime_type("text/uri-list"));
  EXPECT_EQ(clipboardText(window), server_.url("/c"));
  EXPECT_EQ(announced, (std::vector<std::pair<std::string, int>>{{"Address copied", 50}}));

  // A tab without an address (here one that has gone) copies nothing and announces nothing.
  announced.clear();
  window.browser().copyTabAddress(*window.model().activeTabID() + 1000);
  EXPECT_EQ(clipboardText(window), server_.url("/c"));
  EXPECT_TRUE(announced.empty());
}

TEST_F(WindowTabCommandsTest, DuplicateBringsTheCopyToTheFrontAndCloseOthersKeepsEachClosedTab) {
  std::vector<sessions::ClosedTab> kept;
  services_.keepClosedTab = [&](sessions::ClosedTab tab) { kept.push_back(std::move(tab)); };
  auto& window = openPages({"/one", "/two"});
  const browser::TabId original = *window.model().activeTabID();
  log::LogRecorder logs;
  window.browser().duplicateTab(original);
  ASSERT_EQ(window.model().tabs().size(), 3U);
  EXPECT_NE(*window.model().activeTabID(), original);
  EXPECT_EQ(logs.messages("tabs"), std::vector<std::string>{"Duplicated a tab"});

  window.browser().closeOtherTabs(original);
  ASSERT_EQ(window.model().tabs().size(), 1U);
  EXPECT_EQ(*window.model().activeTabID(), original);
  EXPECT_EQ(kept.size(), 2U);
  EXPECT_EQ(logs.messages("tabs").back(), "Closed 2 other tabs");
  // What is in front is awake and shown.
  EXPECT_TRUE(testsupport::spinUntil([&] { return window.browser().shownPage() != nullptr; }));
}

TEST_F(WindowTabCommandsTest, BackFromAFailedFirstLoadLeavesABlankTabThatAsksForAnAddress) {
  ForgettingHistory history;
  services_.history = &history;
  server_.dropConnection("/cut");
  auto& window = open(WindowOpening::addresses({at("/cut")}));
  std::vector<CommandBarPurpose> opened;
  window.browser().setCommandBar(std::make_unique<RecordingBar>(opened));
  ASSERT_TRUE(testsupport::spinUntil([&] { return window.browser().errorPageView() != nullptr; }, 20s));
  const browser::TabId tab = *window.model().activeTabID();
  opened.clear();

  window.window().activate_action("win.go-back");
  EXPECT_EQ(window.browser().errorPageView(), nullptr);
  EXPECT_FALSE(active()->page.peek().url.has_value());
  EXPECT_EQ(opened, std::vector<CommandBarPurpose>{CommandBarPurpose::thisTab});
  EXPECT_EQ(history.forgotten, std::vector<std::uint64_t>{tab});
}

TEST_F(WindowTabCommandsTest, BackFromAnOrdinaryPageOpensNothing) {
  server_.page("/first", "<title>first</title>");
  server_.page("/second", "<title>second</title>");
  auto& window = open(WindowOpening::addresses({at("/first")}));
  ASSERT_TRUE(waitForLoad("/first"));
  std::vector<CommandBarPurpose> opened;
  window.browser().setCommandBar(std::make_unique<RecordingBar>(opened));
  window.model().openAddress(at("/second"), browser::TabChoice::current);
  ASSERT_TRUE(waitForLoad("/second"));
  opened.clear();
  window.window().activate_action("win.go-back");
  EXPECT_TRUE(waitForLoad("/first"));
  EXPECT_TRUE(opened.empty());
}

}  // namespace
}  // namespace velmora::window::testing
