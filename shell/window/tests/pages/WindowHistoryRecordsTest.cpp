/*
 * Drives a real window wired to a real history recorder and checks two things: the addresses the
 * recorder writes out, caught in a list, and what it still holds per tab id. One test rests and
 * wakes a background tab; the other closes the whole window.
 */
#include <string>
#include <vector>

#include "shell/history/HistoryRecorder.hpp"
#include "shell/storage/HistoryWriting.hpp"
#include "shell/window/tests/pages/WindowFixture.hpp"

// What the window keeps in step with the history recorder: the records it forgets and the ones it
// keeps, over real pages and the real recorder.
namespace velmora::window::testing {
namespace {

class RecordedVisits final : public HistoryWriting {
 public:
  void recordVisit(std::string url, StorageDate, std::optional<std::string>) override { urls.push_back(url); }
  void setTitle(std::string, std::string) override {}
  std::vector<std::string> urls;
};

class WindowHistoryRecordsTest : public WindowFixture {
 protected:
  void SetUp() override {
    WindowFixture::SetUp();
    // Must follow the base set-up, which assigns the whole of services_, and come before open(),
    // which hands the services to the window.
    services_.history = &recorder_;
    server_.page("/one", "<title>One</title><p>first");
    server_.page("/two", "<title>Two</title><p>second");
  }

  browser::Url at(const std::string& path) { return *browser::Url::parse(server_.url(path)); }

  RecordedVisits visits_;
  // Takes visits_, so it is declared after it. As a member of the derived class it is destroyed
  // before the base's window_, which is why TearDown resetting the window first matters.
  history::HistoryRecorder recorder_{visits_, nullptr, [] { return dateFromMilliseconds(1'700'000'000'000); },
                                     [](StorageDate) {}};
};

TEST_F(WindowHistoryRecordsTest, ARestedTabKeepsItsVisitRecordAndWakesWithoutAFreshVisit) {
  auto& window = open(WindowOpening::addresses({at("/one")}));
  ASSERT_TRUE(waitForLoad("/one"));
  // Taken before /two opens, because the new tab then becomes the active one.
  const browser::TabId first = *window.model().activeTabID();
  window.model().openAddress(at("/two"), browser::TabChoice::newTab);
  ASSERT_TRUE(waitForLoad("/two"));
  ASSERT_EQ(visits_.urls, (std::vector<std::string>{server_.url("/one"), server_.url("/two")}));

  ASSERT_TRUE(base::runUntilDone(window.browser().resting().rest(first)));
  EXPECT_EQ(recorder_.tab(first).recorded, server_.url("/one"));
  window.model().selectTab(first);
  window.browser().showActivePage();
  ASSERT_TRUE(waitForLoad("/one"));
  // A missing visit gives nothing to wait for, so a late one gets 200 ms to show up; it would make
  // the count 3.
  testsupport::spinFor(std::chrono::milliseconds(200));
  EXPECT_EQ(visits_.urls.size(), 2U);
}

TEST_F(WindowHistoryRecordsTest, ClosingTheWindowForgetsEveryTabOfIt) {
  auto& window = open(WindowOpening::addresses({at("/one")}));
  ASSERT_TRUE(waitForLoad("/one"));
  window.model().openAddress(at("/two"), browser::TabChoice::newTab);
  ASSERT_TRUE(waitForLoad("/two"));
  std::vector<browser::TabId> tabs;
  for (const auto& tab : window.model().allTabs()) tabs.push_back(tab->id);
  ASSERT_EQ(tabs.size(), 2U);
  // Without a record beforehand, the final comparison with an empty TabHistory would prove
  // nothing.
  for (const auto id : tabs) ASSERT_TRUE(recorder_.tab(id).recorded.has_value());

  // The handler destroys the controller, so `window` dangles once close() has run it; the ids were
  // copied out for that reason.
  window.onClose = [&] { window_.reset(); };
  window.window().close();
  ASSERT_EQ(window_, nullptr);
  for (const auto id : tabs) EXPECT_EQ(recorder_.tab(id), history::HistoryRecorder::TabHistory{});
}

}  // namespace
}  // namespace velmora::window::testing
