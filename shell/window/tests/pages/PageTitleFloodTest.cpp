#include "shell/history/HistoryRecorder.hpp"
#include "shell/sessions/ModelSessionWindow.hpp"
#include "shell/sessions/Sessions.hpp"
#include "shell/storage/tests/ToldFailures.hpp"
#include "shell/window/tests/pages/WindowFixture.hpp"

// A page that changes its title every few milliseconds does not keep the program writing: history
// and the session hear of its titles a few times, whatever the page does.
namespace velmora::window::testing {
namespace {

using namespace std::chrono_literals;

class CountingHistory final : public HistoryWriting {
 public:
  void recordVisit(std::string, StorageDate, std::optional<std::string>) override { ++visits; }
  void setTitle(std::string, std::string title) override { titles.push_back(std::move(title)); }
  int visits = 0;
  std::vector<std::string> titles;
};

class CountingSessions final : public SessionStoring {
 public:
  base::Task<StorageAnswer<std::vector<velmora_interface::SessionWindowRecord>>> session() override {
    co_return std::vector<velmora_interface::SessionWindowRecord>{};
  }
  base::Task<StorageAnswer<void>> saveSession(std::vector<velmora_interface::SessionWindowSave>,
                                              SessionUrgency) override {
    ++saves;
    co_return StorageAnswer<void>{};
  }
  base::Task<StorageAnswer<void>> clearSession() override { co_return StorageAnswer<void>{}; }
  int saves = 0;
};

class PageTitleFloodTest : public WindowFixture {};

TEST_F(PageTitleFloodTest, ATitleFloodReachesHistoryAndTheSessionOnlyAFewTimes) {
  server_.page("/flood",
               "<title>start</title><script>let i = 0;"
               "setInterval(() => { document.title = 'Title ' + (i++); }, 5);</script>");
  CountingHistory store;
  base::SystemClock clock;
  history::HistoryRecorder recorder(
      store, nullptr, [&clock] { return dateFromMilliseconds(clock.wallMilliseconds()); }, [](StorageDate) {});
  services_.history = &recorder;
  CountingSessions storing;

  auto& window = open(WindowOpening::addresses({*browser::Url::parse(server_.url("/flood"))}));
  sessions::ModelSessionWindow kept(window.model(), [] { return sessions::WindowFrame{}; });
  velmora::testing::ToldFailures told;
  sessions::Sessions watching(storing, told.trouble, clock, sessions::SessionKeeping::lastTabs,
                              [&kept] { return std::vector<sessions::SessionWindow*>{&kept}; });
  watching.windowOpened(kept);
  ASSERT_TRUE(waitForLoad("/flood"));
  ASSERT_TRUE(testsupport::spinUntil([&] { return !store.titles.empty(); }));
  const int savesBefore = storing.saves;

  // Two and a half seconds of flooding: hundreds of titles, of which the tab shows a few a second.
  int shown = 0;
  std::optional<std::string> last;
  const auto end = std::chrono::steady_clock::now() + 2500ms;
  ASSERT_TRUE(testsupport::spinUntil([&] {
    const auto title = window.model().activeTab()->page.peek().title;
    if (title != last) ++shown, last = title;
    return std::chrono::steady_clock::now() >= end;
  }));
  ASSERT_TRUE(last && last->starts_with("Title "));
  EXPECT_GT(std::stoi(last->substr(6)), 100);
  EXPECT_LE(shown, 12);
  // At once, after the first wait of a second and after the next of two seconds at the most.
  EXPECT_LE(store.titles.size(), 3u) << store.titles.size();
  EXPECT_GE(store.titles.size(), 2u);
  EXPECT_EQ(store.visits, 1);
  // The session writes two seconds after the first change, and again two seconds after the next.
  EXPECT_LE(storing.saves - savesBefore, 2);
  watching.windowClosing(kept);
  // The window tells the recorder of its tabs as it closes: before the recorder goes.
  window_.reset();
}

}  // namespace
}  // namespace velmora::window::testing
