#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "shell/base/LogRecorder.hpp"
#include "shell/base/tests/MainLoopTurns.hpp"
#include "shell/base/tests/TemporaryFolder.hpp"
#include "shell/sessions/tests/SessionsTestSupport.hpp"
#include "shell/sidebar/ModelPinnedWindow.hpp"
#include "shell/sidebar/PinnedTabs.hpp"
#include "shell/storage/tests/FakeKeyring.hpp"
#include "shell/storage/tests/FullFileSystem.hpp"
#include "shell/storage/tests/ToldFailures.hpp"

namespace velmora::sidebar {
namespace {

using base::testing::runPendingTurns;
using velmora_interface::PinnedTabRecord;

browser::Url url(const std::string& text) { return *browser::Url::parse(text); }

// Storage that answers at once and keeps what it was asked to save.
class FakeStorage : public PinnedTabStoring {
 public:
  std::optional<PinnedTabsLoad> loadAnswer = PinnedTabsLoad{};
  std::vector<StorageAnswer<void>> saveAnswers;
  std::vector<std::vector<PinnedTabRecord>> saved;

  base::Task<std::optional<PinnedTabsLoad>> pinnedTabs() override { co_return loadAnswer; }
  base::Task<StorageAnswer<void>> savePinnedTabs(std::vector<PinnedTabRecord> list) override {
    saved.push_back(std::move(list));
    if (saveAnswers.empty()) co_return StorageAnswer<void>{};
    StorageAnswer<void> answer = saveAnswers.front();
    saveAnswers.erase(saveAnswers.begin());
    co_return answer;
  }
};

// A window model with list tabs (ids 1…) and pinned copies by key; records what it was asked.
class FakeModel : public PinnedModel {
 public:
  struct FakeTab {
    std::string url;
    std::string title;
    std::optional<std::string> key;
    bool remakes = false;
  };
  std::map<browser::TabId, FakeTab> tabs;
  std::vector<std::string> calls;
  bool refusesPin = false;

  bool canPin(browser::TabId id) const override {
    const auto found = tabs.find(id);
    return found != tabs.end() && !found->second.key && !found->second.url.starts_with("file:");
  }
  bool hasTab(browser::TabId id) const override { return tabs.contains(id); }
  std::optional<browser::Url> pageURL(browser::TabId id) const override { return browser::Url::parse(tabs.at(id).url); }
  std::string pageTitle(browser::TabId id) const override { return tabs.at(id).title; }
  bool isPinnedCopy(browser::TabId id) const override { return tabs.contains(id) && tabs.at(id).key.has_value(); }
  std::optional<std::string> pinnedKey(browser::TabId id) const override { return tabs.at(id).key; }
  std::optional<bool> pinTab(browser::TabId id, const std::string& key, std::size_t index) override {
    calls.push_back("pin " + std::to_string(id) + " at " + std::to_string(index));
    if (refusesPin) return std::nullopt;
    tabs[id].key = key;
    return tabs[id].remakes;
  }
  std::optional<bool> unpinTab(browser::TabId id, const std::optional<browser::DropPlace>&) override {
    calls.push_back("unpin " + std::to_string(id));
    tabs[id].key.reset();
    return tabs[id].remakes;
  }
  void syncPinnedCopies(const std::vector<PinnedTab>& list) override {
    calls.push_back("sync " + std::to_string(list.size()));
  }
  browser::TabRef reopenPinnedCopy(const sessions::ClosedTab& closed, const std::string&,
                                   const std::vector<PinnedTab>& list) override {
    calls.push_back("reopen " + closed.url + " into " + std::to_string(list.size()));
    return nullptr;
  }
  base::Task<bool> restTabInPlace(browser::TabId id) override {
    calls.push_back("rest " + std::to_string(id));
    co_return true;
  }
};

class FakeWindow : public PinnedWindow {
 public:
  FakeModel model;
  std::vector<std::size_t> synced;
  PinnedModel& pinnedModel() override { return model; }
  void syncPinned(const std::vector<PinnedTab>& list) override { synced.push_back(list.size()); }
};

class PinnedTabsTest : public ::testing::Test {
 protected:
  FakeStorage storage;
  velmora::testing::ToldFailures told;
  PinnedTabs pinned{&storage, told.trouble};
  FakeWindow here;
  FakeWindow other;
  log::LogRecorder logs;

  void SetUp() override {
    pinned.windows = [this] { return std::vector<PinnedWindow*>{&here, &other}; };
    here.model.tabs[1] = {"https://one.example/", "One"};
    here.model.tabs[2] = {"https://two.example/", "Two"};
    here.model.tabs[3] = {"https://three.example/", "Three"};
    here.model.tabs[4] = {"file:///tmp/x.html", "File"};
  }
  void load(std::vector<PinnedTabRecord> records) {
    storage.loadAnswer = PinnedTabsLoad{std::move(records)};
    base::runUntilDone(pinned.load());
  }
  [[nodiscard]] bool pin(browser::TabId id, std::optional<std::int64_t> index = std::nullopt) {
    const bool done = base::runUntilDone(pinned.pin(id, here.model, index));
    runPendingTurns();
    return done;
  }
  std::vector<std::string> titles() const {
    std::vector<std::string> out;
    for (const auto& tab : pinned.list()) out.push_back(tab.title);
    return out;
  }
  std::vector<std::string> savedTitles(std::size_t i) const {
    std::vector<std::string> out;
    for (const auto& record : storage.saved.at(i)) out.push_back(record.title);
    return out;
  }
};

TEST_F(PinnedTabsTest, LoadKeepsTheStoredOrderAndDropsWhatIsNoAddress) {
  load({{"K1", "https://a.example/", "A"}, {"K2", "not an address", "B"}, {"K3", "https://c.example/", "C"}});
  EXPECT_EQ(titles(), (std::vector<std::string>{"A", "C"}));
  const auto messages = logs.messages("tabs");
  ASSERT_EQ(messages.size(), 1U);
  EXPECT_TRUE(messages[0].starts_with("loaded 2 pinned tabs in ")) << messages[0];
  EXPECT_TRUE(storage.saved.empty());
  EXPECT_TRUE(here.synced.empty());
}

TEST_F(PinnedTabsTest, AFailedLoadBlocksEverySaveOfTheRun) {
  // The store is open but the list could not be read: it is not known to be empty.
  storage.loadAnswer = PinnedTabsLoad{{}, true, true};
  base::runUntilDone(pinned.load());
  EXPECT_TRUE(pinned.savesBlocked());
  EXPECT_FALSE(pinned.isStorageClosed());
  ASSERT_TRUE(pin(1));
  ASSERT_TRUE(pin(2, 0));
  EXPECT_TRUE(pinned.move(1, here.model, 0));
  pinned.close(here.model.tabs[2].key.value(), here.model);
  runPendingTurns();
  // The changes reach the windows, but nothing overwrites the stored list.
  EXPECT_EQ(titles(), (std::vector<std::string>{"One"}));
  EXPECT_EQ(other.synced.size(), 4U);
  EXPECT_TRUE(storage.saved.empty());
}

TEST_F(PinnedTabsTest, AnInMemoryStoreThatLoadedStillSaves) {
  storage.loadAnswer = PinnedTabsLoad{{}, true, false};
  base::runUntilDone(pinned.load());
  EXPECT_FALSE(pinned.savesBlocked());
  ASSERT_TRUE(pin(1));
  EXPECT_EQ(storage.saved.size(), 1U);
}

TEST_F(PinnedTabsTest, PinPlacesAndRefusals) {
  load({{"K1", "https://a.example/", "A"}, {"K2", "https://b.example/", "B"}});
  ASSERT_TRUE(pin(1, 9));   // beyond the end: appended
  ASSERT_TRUE(pin(2, -3));  // negative: first
  ASSERT_TRUE(pin(3));      // no index: appended
  EXPECT_EQ(titles(), (std::vector<std::string>{"Two", "A", "B", "One", "Three"}));
  EXPECT_EQ(here.model.calls[0], "pin 1 at 2");
  EXPECT_EQ(here.model.calls[1], "pin 2 at 0");
  // Only the other window is told; the acting model changed itself.
  EXPECT_EQ(other.synced, (std::vector<std::size_t>{3, 4, 5}));
  EXPECT_TRUE(here.synced.empty());
  ASSERT_EQ(storage.saved.size(), 3U);
  EXPECT_EQ(savedTitles(2), titles());

  // A pinned copy, a file and an unknown tab cannot be pinned; a refusal leaves everything as it was.
  EXPECT_FALSE(pin(1));
  EXPECT_FALSE(pin(4));
  EXPECT_FALSE(pin(77));
  here.model.tabs[5] = {"https://five.example/", "Five"};
  here.model.refusesPin = true;
  EXPECT_FALSE(pin(5));
  EXPECT_EQ(titles().size(), 5U);
  EXPECT_EQ(storage.saved.size(), 3U);
  EXPECT_EQ(other.synced.size(), 3U);
}

TEST_F(PinnedTabsTest, PinAndUnpinReloadWhenTheLoginGroupChanges) {
  load({});
  here.model.tabs[1].remakes = true;
  ASSERT_TRUE(pin(1));
  ASSERT_TRUE(pin(2));
  EXPECT_EQ(here.model.calls, (std::vector<std::string>{"pin 1 at 0", "rest 1", "pin 2 at 1"}));
  ASSERT_TRUE(base::runUntilDone(pinned.unpin(1, here.model, std::nullopt)));
  EXPECT_FALSE(base::runUntilDone(pinned.unpin(3, here.model, std::nullopt)));  // no pinned copy
  runPendingTurns();
  const auto messages = logs.messages("tabs");
  EXPECT_EQ(std::vector<std::string>(messages.end() - 3, messages.end()),
            (std::vector<std::string>{"Pinned a tab, reloaded", "Pinned a tab, without a reload",
                                      "Unpinned a tab, reloaded"}));
  EXPECT_EQ(titles(), (std::vector<std::string>{"Two"}));
}

TEST_F(PinnedTabsTest, MovesCountPlacesWithoutTheMovedTab) {
  load({});
  ASSERT_TRUE(pin(1));
  ASSERT_TRUE(pin(2));
  ASSERT_TRUE(pin(3));
  const auto saves = storage.saved.size();
  EXPECT_FALSE(pinned.move(1, here.model, 0));  // where it is: nothing
  EXPECT_EQ(storage.saved.size(), saves);
  EXPECT_TRUE(pinned.move(1, here.model, 5));  // the first of three to 5: last
  EXPECT_EQ(titles(), (std::vector<std::string>{"Two", "Three", "One"}));
  EXPECT_FALSE(pinned.move(4, here.model, 0));  // not a pinned copy
  runPendingTurns();
  EXPECT_EQ(storage.saved.size(), saves + 1);
  EXPECT_EQ(here.model.calls.back(), "sync 3");
}

TEST_F(PinnedTabsTest, SavesReachStorageInTheOrderOfTheChanges) {
  load({});
  here.model.tabs[1].key = "P1";
  pinned.add({{url("https://x.example/"), "X"}, {url("https://y.example/"), "Y"}});
  pinned.add({});
  EXPECT_TRUE(pinned.move(1, here.model, 0) == false);  // P1 is not in the list
  ASSERT_TRUE(pin(2));
  runPendingTurns();
  ASSERT_EQ(storage.saved.size(), 2U);
  EXPECT_EQ(savedTitles(0), (std::vector<std::string>{"X", "Y"}));
  EXPECT_EQ(savedTitles(1), (std::vector<std::string>{"X", "Y", "Two"}));
  // Adding tells every window, the acting one included.
  EXPECT_EQ(here.synced, (std::vector<std::size_t>{2}));
  EXPECT_EQ(logs.messages("tabs")[1], "Added 2 pinned tabs, resting");
}

TEST_F(PinnedTabsTest, ClosedStorageEndsTheSavesButNotTheChanges) {
  load({});
  storage.saveAnswers.push_back(std::unexpected(StorageFailure::failed("disk full")));
  storage.saveAnswers.push_back(std::unexpected(StorageFailure::closed()));
  ASSERT_TRUE(pin(1));
  ASSERT_TRUE(pin(2));
  ASSERT_TRUE(pin(3));
  EXPECT_TRUE(pinned.isStorageClosed());
  EXPECT_EQ(storage.saved.size(), 2U);
  EXPECT_EQ(titles().size(), 3U);
  EXPECT_EQ(other.synced.size(), 3U);
  const auto lines = logs.lines();
  const auto count = [&](const std::string& text) {
    return std::count_if(lines.begin(), lines.end(), [&](const auto& line) { return line.message == text; });
  };
  EXPECT_EQ(count("the pinned tabs weren't saved: disk full"), 1);
  EXPECT_EQ(count("storage is closed: pinned tabs last until Velmora quits"), 1);

  // Closed at launch: the load says so once and nothing is ever saved.
  FakeStorage closed;
  closed.loadAnswer = std::nullopt;
  PinnedTabs other{&closed, told.trouble};
  base::runUntilDone(other.load());
  EXPECT_TRUE(other.isStorageClosed());
  other.add({{url("https://x.example/"), "X"}});
  runPendingTurns();
  EXPECT_TRUE(closed.saved.empty());
}

TEST_F(PinnedTabsTest, CloseAndReopen) {
  load({});
  ASSERT_TRUE(pin(1));
  ASSERT_TRUE(pin(2));
  const std::string key = *here.model.tabs[1].key;
  pinned.close("no such key", here.model);
  EXPECT_EQ(titles().size(), 2U);
  pinned.close(key, here.model);
  EXPECT_EQ(titles(), (std::vector<std::string>{"Two"}));
  EXPECT_EQ(here.model.calls.back(), "sync 1");

  sessions::ClosedTab closed;
  closed.url = "https://one.example/";
  closed.title = "One";
  closed.pinnedIndex = 7;  // beyond the list: at the end, with a new key
  pinned.reopen(closed, here.model);
  EXPECT_EQ(titles(), (std::vector<std::string>{"Two", "One"}));
  EXPECT_NE(pinned.list()[1].key, key);
  closed.pinnedIndex = 0;
  pinned.reopen(closed, here.model);
  EXPECT_EQ(titles(), (std::vector<std::string>{"One", "Two", "One"}));
  EXPECT_EQ(here.model.calls.back(), "reopen https://one.example/ into 3");
  runPendingTurns();
  EXPECT_EQ(storage.saved.back().size(), 3U);
}

// The pinned tabs over a real window model: pinning makes the tab a copy, unpinning brings it back.
TEST_F(PinnedTabsTest, OverAWindowModel) {
  load({});
  browser::BrowserModel model(std::make_shared<browser::TabCounters>(), "A");
  auto tab = browser::Tab::resting(model.counters(), "https://news.example/", "News");
  model.appendTab("A", tab);
  ModelPins pins(model);
  ASSERT_TRUE(base::runUntilDone(pinned.pin(tab->id, pins, std::nullopt)));
  runPendingTurns();
  ASSERT_EQ(model.pinnedCopies().size(), 1U);
  EXPECT_EQ(model.pinnedCopies()[0]->id, tab->id);
  EXPECT_EQ(tab->pinnedKey.peek(), pinned.list()[0].key);
  EXPECT_EQ(pinned.list()[0].url, "https://news.example/");
  EXPECT_EQ(pinned.list()[0].title, "News");
  EXPECT_TRUE(model.tabs().empty());
  ASSERT_TRUE(base::runUntilDone(pinned.unpin(tab->id, pins, std::nullopt)));
  runPendingTurns();
  EXPECT_TRUE(pinned.list().empty());
  EXPECT_TRUE(model.pinnedCopies().empty());
  ASSERT_EQ(model.tabs().size(), 1U);
  EXPECT_EQ(storage.saved.size(), 2U);
}

// Two windows: a tab pinned in one becomes a resting copy in the other; closing that copy unpins the
// tab in both.
TEST_F(PinnedTabsTest, EveryWindowGetsItsCopy) {
  load({});
  auto counters = std::make_shared<browser::TabCounters>();
  browser::BrowserModel first(counters, "A");
  browser::BrowserModel second(counters, "A");
  int shown = 0;
  ModelPinnedWindow one(first, [&] { ++shown; });
  ModelPinnedWindow two(second, [&] { ++shown; });
  pinned.windows = [&] { return std::vector<PinnedWindow*>{&one, &two}; };
  auto tab = browser::Tab::resting(*counters, "https://news.example/", "News");
  first.appendTab("A", tab);
  ASSERT_TRUE(base::runUntilDone(pinned.pin(tab->id, one.pinnedModel(), std::nullopt)));
  ASSERT_EQ(second.pinnedCopies().size(), 1U);
  const auto copy = second.pinnedCopies()[0];
  EXPECT_NE(copy->id, tab->id);
  EXPECT_EQ(copy->restState.peek(), browser::RestState::resting);
  EXPECT_EQ(copy->pinnedKey.peek(), pinned.list()[0].key);
  EXPECT_GE(shown, 1);
  second.closeTab(copy->id, browser::WakeNext::no);
  pinned.close(*copy->pinnedKey.peek(), two.pinnedModel());
  runPendingTurns();
  EXPECT_TRUE(pinned.list().empty());
  EXPECT_TRUE(first.pinnedCopies().empty());
}

TEST_F(PinnedTabsTest, AtQuitAListTheStoreRefusedIsWrittenWholeAndNothingAfterIt) {
  load({});
  ASSERT_TRUE(pin(1));
  const std::size_t savesBefore = storage.saved.size();
  pinned.saveBeforeQuitting();
  runPendingTurns();
  // Everything was taken: nothing is owed at quit, and the quit's write is answered at once.
  EXPECT_EQ(storage.saved.size(), savesBefore);
  EXPECT_TRUE(pinned.quitWrite().finished());

  FakeStorage refusing;
  refusing.loadAnswer = PinnedTabsLoad{};
  PinnedTabs other{&refusing, told.trouble};
  other.windows = [this] { return std::vector<PinnedWindow*>{&here}; };
  base::runUntilDone(other.load());
  refusing.saveAnswers.push_back(std::unexpected(StorageFailure::failed("SQLITE_FULL")));
  ASSERT_TRUE(base::runUntilDone(other.pin(2, here.model, std::nullopt)));
  runPendingTurns();
  EXPECT_TRUE(other.owesSave());
  ASSERT_EQ(told.told.size(), 1u);
  // The quit's one more try is refused too: the list stays owed, which the quit asks about.
  refusing.saveAnswers.push_back(std::unexpected(StorageFailure::failed("SQLITE_FULL")));
  other.saveBeforeQuitting();
  runPendingTurns();
  ASSERT_EQ(refusing.saved.size(), 2u);
  ASSERT_EQ(refusing.saved[1].size(), 1u);
  EXPECT_EQ(refusing.saved[1][0].title, "Two");
  EXPECT_TRUE(other.quitWrite().finished());
  EXPECT_TRUE(other.owesSave());
  // Changes after the quit began are not saved.
  ASSERT_TRUE(base::runUntilDone(other.pin(3, here.model, std::nullopt)));
  runPendingTurns();
  EXPECT_EQ(refusing.saved.size(), 2u);

  // The user kept the program open: the next change is saved again, whole.
  other.quitCancelled();
  ASSERT_TRUE(other.move(3, here.model, 0));
  runPendingTurns();
  ASSERT_EQ(refusing.saved.size(), 3u);
  ASSERT_EQ(refusing.saved[2].size(), 2u);
  EXPECT_EQ(refusing.saved[2][0].title, "Three");
  EXPECT_FALSE(other.owesSave());
}

// Waits until what was queued on the storage before now has answered and been handled.
void drain(Storage& storage) {
  runPendingTurns();
  base::runUntilDone(storage.loginGroupIds());
  runPendingTurns();
}

std::vector<std::string> storedTitles(Storage& storage) {
  std::vector<std::string> titles;
  const std::optional<PinnedTabsLoad> stored = base::runUntilDone(storage.pinnedTabs());
  if (stored)
    for (const auto& record : stored->tabs) titles.push_back(record.title);
  return titles;
}

// The real encrypted store on a file system that fills up. A tab pinned meanwhile shows as pinned
// but the store refuses it: the user is told once for the whole period, whichever model met the
// refusal. Once the store takes a write again (here the session's), the whole list is written with
// it; a list still refused when the user quits is written at quit. The next start has every tab.
TEST(PinnedTabsOnAFullDisk, APinTheStoreRefusedIsWrittenOnceItTakesWritesAndAtQuit) {
  base::testing::TemporaryFolder data;
  auto keyring = std::make_shared<velmora::testing::FakeKeyring>();
  const StorageOpeningPlan plan = sessions::testing::storePlan(data.path().string());
  velmora::testing::ToldFailures told;
  log::LogRecorder logs;
  {
    auto storage = StorageOpening::open(plan, keyring);
    const std::optional<NestsLoad> nests = base::runUntilDone(storage->firstNest("Personal", plan.now));
    ASSERT_TRUE(nests && !nests->nests.empty());
    PinnedTabs pinned{storage.get(), told.trouble};
    base::runUntilDone(pinned.load());
    FakeWindow here;
    here.model.tabs[1] = {"https://one.example/", "One"};
    here.model.tabs[2] = {"https://two.example/", "Two"};
    pinned.windows = [&] { return std::vector<PinnedWindow*>{&here}; };
    sessions::testing::FakeTimers timers;
    sessions::testing::FakeWindow page(nests->nests.front().id,
                                       {{"T1", "https://page.example/", velmora_interface::Bytes{1}}});
    sessions::Sessions keeper(
        *storage, told.trouble, timers.clock, sessions::SessionKeeping::lastTabs,
        [&] { return std::vector<sessions::SessionWindow*>{&page}; }, timers.sleep());

    {
      velmora::testing::FullFileSystem full;
      ASSERT_TRUE(base::runUntilDone(pinned.pin(1, here.model, std::nullopt)));
      drain(*storage);
      ASSERT_TRUE(base::runUntilDone(pinned.pin(2, here.model, std::nullopt)));
      drain(*storage);
      keeper.windowOpened(page);
      timers.advance(sessions::Sessions::delay);
      drain(*storage);
      EXPECT_TRUE(pinned.owesSave());
      EXPECT_EQ(pinned.list().size(), 2u);
      EXPECT_EQ(told.told.size(), 1u) << "told once for the whole period";
    }
    EXPECT_TRUE(storedTitles(*storage).empty());

    // The disk has room again: the session's next write is taken, and the pinned tabs follow it.
    page.changeState(0, velmora_interface::Bytes{2});
    timers.advance(sessions::Sessions::delay);
    drain(*storage);
    drain(*storage);
    EXPECT_FALSE(pinned.owesSave());
    EXPECT_EQ(storedTitles(*storage), (std::vector<std::string>{"One", "Two"}));

    // Refused again, and not written before the user quits once the disk has room.
    {
      velmora::testing::FullFileSystem full;
      ASSERT_TRUE(pinned.move(2, here.model, 0));
      drain(*storage);
      EXPECT_TRUE(pinned.owesSave());
      EXPECT_EQ(told.told.size(), 2u) << "a new period is told anew";
    }
    pinned.saveBeforeQuitting();
    base::runUntilDone(keeper.saveBeforeQuitting());
    EXPECT_TRUE(pinned.quitWrite().finished());
    EXPECT_FALSE(pinned.owesSave());
    storage->close(std::chrono::seconds(10));
  }

  auto next = StorageOpening::open(plan, keyring);
  EXPECT_EQ(storedTitles(*next), (std::vector<std::string>{"Two", "One"}));
}

}  // namespace
}  // namespace velmora::sidebar
