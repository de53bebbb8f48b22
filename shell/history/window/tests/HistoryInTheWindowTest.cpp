#include <gdk/gdkkeysyms.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "shell/history/HistoryRecorder.hpp"
#include "shell/history/window/WindowHistory.hpp"
#include "shell/storage/StorageOpening.hpp"
#include "shell/storage/tests/FakeKeyring.hpp"
#include "shell/window/tests/pages/WindowFixture.hpp"
#include "tests/support/RealInput.hpp"
#include "tests/support/TestFolders.hpp"
#include "tests/support/WindowPicture.hpp"

// The history page in a browser window, as a user meets it: pages browsed on the local test server
// recorded into the encrypted store, "Show history", real keys in the page's field.
namespace velmora::history::testing {
namespace {

using namespace std::chrono_literals;
using window::testing::WindowFixture;

// The real store as the recorder writes to it, with the visits it was handed counted.
class CountedWrites : public HistoryWriting {
 public:
  explicit CountedWrites(HistoryWriting& store) : store_(store) {}
  void recordVisit(std::string url, StorageDate visited, std::optional<std::string> nestId) override {
    visits.push_back(url);
    store_.recordVisit(std::move(url), visited, std::move(nestId));
  }
  void setTitle(std::string url, std::string title) override { store_.setTitle(std::move(url), std::move(title)); }

  std::vector<std::string> visits;

 private:
  HistoryWriting& store_;
};

class HistoryInTheWindowTest : public WindowFixture {
 protected:
  void SetUp() override {
    WindowFixture::SetUp();
    StorageOpeningPlan plan{StorageLocation::file, std::chrono::system_clock::now(), dateFromMilliseconds(0),
                            dateFromMilliseconds(0), folder_.path().string()};
    storage_ = StorageOpening::open(plan, std::make_shared<velmora::testing::FakeKeyring>());
    base::runUntilDone(storage_->loginGroupIds());
    ASSERT_TRUE(storage_->isOpen());
    writes_ = std::make_unique<CountedWrites>(*storage_);
    recorder_ = std::make_unique<HistoryRecorder>(
        *writes_, nullptr, [] { return std::chrono::system_clock::now(); }, [](StorageDate) {});
    edits_ = std::make_unique<HistoryEdits>(*storage_, clock_);
    services_.history = recorder_.get();
    server_.page("/one", "<title>First page</title><p>one");
    server_.page("/two", "<title>Second page</title><p>two");
  }

  void TearDown() override {
    window_.reset();
    edits_.reset();
    recorder_.reset();
    writes_.reset();
    storage_.reset();
  }

  browser::Url at(const std::string& path) { return *browser::Url::parse(server_.url(path)); }

  WindowHistory& openWindow() {
    auto& window = open(window::WindowOpening::addresses({at("/one")}));
    return WindowHistory::install(window, *edits_, *defaults_);
  }

  void command(const char* name) { gtk_widget_activate_action(GTK_WIDGET(window_->window().gobj()), name, nullptr); }

  std::vector<std::string> shownTitles(WindowHistory& history) {
    std::vector<std::string> titles;
    if (!history.pages().shown()) return titles;
    for (const auto& row : history.pages().shown()->shownRows()) {
      if (const auto* entry = std::get_if<HistoryModel::EntryRow>(&row)) titles.push_back(entry->entry.title);
    }
    return titles;
  }

  // Waits until the store holds both pages with their titles (titles are written a little later).
  [[nodiscard]] bool titlesStored() {
    return testsupport::spinUntil([&] {
      const auto pages = base::runUntilDone(storage_->recentPages());
      int titled = 0;
      if (pages) {
        for (const auto& page : *pages) titled += page.title == "First page" || page.title == "Second page";
      }
      return titled == 2;
    });
  }

  std::unique_ptr<Storage> storage_;
  std::unique_ptr<CountedWrites> writes_;
  std::unique_ptr<HistoryRecorder> recorder_;
  std::unique_ptr<HistoryEdits> edits_;
};

TEST_F(HistoryInTheWindowTest, BrowsedPagesShowUnderTodayAndOpenFromTheKeyboard) {
  auto& history = openWindow();
  ASSERT_TRUE(waitForLoad("/one"));
  window_->model().openAddress(at("/two"), browser::TabChoice::newTab);
  ASSERT_TRUE(waitForLoad("/two"));
  ASSERT_TRUE(titlesStored());
  ASSERT_TRUE(testsupport::focusWindow(window_->window()));

  command("win.show-history");
  auto tab = active();
  ASSERT_TRUE(tab->showsHistory.peek());
  EXPECT_EQ(tab->title(), "History");
  EXPECT_FALSE(window_->model().canPin(tab->id));
  ASSERT_NE(history.pages().shown(), nullptr);
  ASSERT_TRUE(testsupport::spinUntil([&] {
    return shownTitles(history) == std::vector<std::string>{"Second page", "First page"};
  })) << ::testing::PrintToString(shownTitles(history));
  const auto& first = history.pages().shown()->shownRows().front();
  ASSERT_TRUE(std::holds_alternative<HistoryModel::DayRow>(first));
  EXPECT_EQ(std::get<HistoryModel::DayRow>(first).name, "Today");
  ASSERT_TRUE(testsupport::spinUntil([&] { return history.pages().shown()->field().has_focus(); }));

  // Arrows and Return open the chosen visit in this tab, which stops showing history.
  testsupport::typeKey(GDK_KEY_Down);
  testsupport::typeKey(GDK_KEY_Down);
  testsupport::typeKey(GDK_KEY_Return);
  ASSERT_TRUE(waitForLoad("/one"));
  EXPECT_EQ(active()->id, tab->id);
  EXPECT_FALSE(tab->showsHistory.peek());
  // The page leaves the window and its model stops following the store.
  ASSERT_TRUE(testsupport::spinUntil([&] { return history.pages().shown() == nullptr; }));

  // Again: this time Ctrl+Return opens it in a new tab and the history page stays in front.
  command("win.show-history");
  auto second = active();
  ASSERT_TRUE(second->showsHistory.peek());
  EXPECT_NE(second->id, tab->id);
  ASSERT_TRUE(testsupport::spinUntil([&] { return shownTitles(history).size() == 2; }));
  const std::size_t tabs = window_->model().allTabs().size();
  ASSERT_TRUE(testsupport::spinUntil([&] { return history.pages().shown()->field().has_focus(); }));
  testsupport::typeKey(GDK_KEY_Down);
  ASSERT_TRUE(testsupport::spinUntil([&] { return history.pages().shown()->model().selection.peek().has_value(); }));
  // The first page, visited again just now, leads the list.
  const auto chosen = history.pages().shown()->model().entry(*history.pages().shown()->model().selection.peek());
  ASSERT_TRUE(chosen);
  EXPECT_EQ(chosen->url, server_.url("/one"));
  testsupport::typeChord({GDK_KEY_Control_L, GDK_KEY_Return});
  ASSERT_TRUE(testsupport::spinUntil([&] { return window_->model().allTabs().size() == tabs + 1; }));
  EXPECT_EQ(active()->id, second->id);
  EXPECT_TRUE(second->showsHistory.peek());
  // The first page now shows in the window's first tab, the tab that left its history page, and the new tab.
  std::size_t withFirst = 0;
  for (const auto& each : window_->model().allTabs()) withFirst += each->addressString() == server_.url("/one");
  EXPECT_EQ(withFirst, 3U);

  // "Show history" once more brings the tab that shows it forward.
  window_->model().selectTab(tab->id);
  window_->browser().showActivePage();
  command("win.show-history");
  EXPECT_EQ(active()->id, second->id);
  EXPECT_NE(history.pages().shown(), nullptr);

  // Turning to another tab takes the page away; turning back to it gives its field the keyboard, and
  // the tab's words are still there.
  history.pages().shown()->field().set_text("First");
  window_->model().selectTab(tab->id);
  window_->browser().showActivePage();
  ASSERT_TRUE(testsupport::spinUntil([&] { return history.pages().shown() == nullptr; }));
  window_->model().selectTab(second->id);
  window_->browser().showActivePage();
  window_->browser().focusPage();
  ASSERT_NE(history.pages().shown(), nullptr);
  EXPECT_EQ(history.pages().shown()->field().get_text(), "First");
  ASSERT_TRUE(testsupport::spinUntil([&] { return history.pages().shown()->field().has_focus(); }));
}

TEST_F(HistoryInTheWindowTest, ClearHistoryShowsItsSheetOnTheWindowOnlyWithTheStoreOpen) {
  auto& history = openWindow();
  ASSERT_TRUE(waitForLoad("/one"));
  ASSERT_TRUE(testsupport::focusWindow(window_->window()));
  command("win.clear-history");
  ASSERT_NE(history.clearSheet(), nullptr);
  EXPECT_EQ(history.clearSheet()->spanChoice().selectedIndex(), 0);
  history.clearSheet()->withdraw();
  testsupport::spinFor(100ms);
  EXPECT_EQ(history.clearSheet(), nullptr);

  // With the store closed, the command is off and shows nothing.
  storage_->close(std::chrono::seconds(2));
  command("win.clear-history");
  EXPECT_EQ(history.clearSheet(), nullptr);
  EXPECT_FALSE(window_->window().lookup_action("clear-history")->get_enabled());
}

// A loaded page that pushes sixty addresses into its history, one every few milliseconds, leaves a
// burst of visits and then its latest address, not sixty.
TEST_F(HistoryInTheWindowTest, APageThatPushesAddressesInALoopLeavesABurstAndItsLatestAddress) {
  server_.page("/flood", R"(<title>Flood</title><script>
    addEventListener("load", () => {
      let n = 0;
      const timer = setInterval(() => {
        history.pushState(null, "", "/flood?n=" + n);
        if (++n == 60) clearInterval(timer);
      }, 5);
    });
  </script>)");
  openWindow();
  ASSERT_TRUE(waitForLoad("/one"));
  window_->model().openAddress(at("/flood"), browser::TabChoice::current);
  ASSERT_TRUE(waitForLoad("/flood?n=59"));
  const auto floods = [&] {
    return std::count_if(writes_->visits.begin(), writes_->visits.end(),
                         [](const std::string& url) { return url.find("/flood") != std::string::npos; });
  };
  // The latest address follows when a wait of the recorder ends, and reaches the store. On a loaded
  // machine the pushes may outlast a few waits, each of which writes one more.
  ASSERT_TRUE(testsupport::spinUntil([&] { return writes_->visits.back() == server_.url("/flood?n=59"); }));
  EXPECT_LE(floods(), static_cast<long>(HistoryRecorder::visitBurst) + 3);
  ASSERT_TRUE(testsupport::spinUntil([&] {
    const auto pages = base::runUntilDone(storage_->recentPages());
    return pages && !pages->empty() && pages->front().url == server_.url("/flood?n=59");
  }));
}

// Writes the window showing the history page to a PNG, kept as a test artefact.
TEST_F(HistoryInTheWindowTest, ScreenshotOfTheHistoryPage) {
  auto& history = openWindow();
  ASSERT_TRUE(waitForLoad("/one"));
  window_->model().openAddress(at("/two"), browser::TabChoice::newTab);
  ASSERT_TRUE(waitForLoad("/two"));
  ASSERT_TRUE(titlesStored());
  command("win.show-history");
  ASSERT_TRUE(testsupport::spinUntil([&] { return shownTitles(history).size() == 2; }));
  testsupport::spinFor(300ms);
  EXPECT_TRUE(testsupport::saveWindowPicture(window_->window(), testsupport::picturePath("history-in-the-window.png")));
}

}  // namespace
}  // namespace velmora::history::testing
