/*
 * Checks how an open window's browser model becomes a session record, and how a stored window
 * becomes a model again. stateWrite() decides what a save does to a tab's stored page state,
 * sessionURL() decides which address is recorded, and sessionSave() is checked on a whole window
 * with its folders, positions and pinned copies. restoreLists() goes the other way, and its tests
 * look at what the filled model then shows. The tests build their own fixtures, so none depends on
 * another having run.
 */
#include <gtest/gtest.h>

#include "shell/browser/tests/ModelTestSupport.hpp"
#include "shell/sessions/WindowSessionRecord.hpp"
#include "shell/sessions/tests/StateWrites.hpp"

namespace velmora::sessions {
namespace {

using testing::clear;
using testing::keep;
using testing::set;

namespace vi = velmora_interface;
using browser::PageState;
using browser::RestState;
using browser::TabRef;
using browser::testing::ModelFixture;
using browser::testing::url;

// The scopes widen from left to right: changed takes up marked tabs, changedOrLive adds live
// pages, and every takes up the rest. An unchanged live page shows it with keep, set, set. A tab
// taken up with no state to give is cleared, except that a live page handing over none is kept
// until the every scope, so the narrower saves don't erase what is stored for it.
TEST(WindowSessionRecordTest, EachKindOfTabWritesItsStateByScope) {
  enum class Kind { livePage, silentPage, resting, restingWithoutState, waking, historyPage, blank };
  struct Case {
    const char* name;
    Kind kind;
    bool changed;
    vi::StateWrite changedScope, changedOrLive, every;
  };
  const vi::Bytes live{1, 2, 3};
  // The rows rely on the fixture's own states: a loaded page hands over {1, 2, 3} and a resting
  // tab holds {7}, so those bytes are expected without being set here.
  const Case cases[] = {
      {"changed live page", Kind::livePage, true, set(live), set(live), set(live)},
      {"unchanged live page", Kind::livePage, false, keep(), set(live), set(live)},
      {"page without a state", Kind::silentPage, true, keep(), keep(), clear()},
      {"changed resting tab", Kind::resting, true, set({7}), set({7}), set({7})},
      {"unchanged resting tab", Kind::resting, false, keep(), keep(), set({7})},
      {"resting tab that kept nothing", Kind::restingWithoutState, true, clear(), clear(), clear()},
      {"waking tab", Kind::waking, true, set({7}), set({7}), set({7})},
      {"history page", Kind::historyPage, true, clear(), clear(), clear()},
      {"blank tab", Kind::blank, false, keep(), keep(), clear()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new fixture for the row, so that no tab, state or mark of the row before remains.
    ModelFixture f;
    TabRef tab;
    switch (c.kind) {
      case Kind::livePage:
      case Kind::silentPage:
        tab = f.addLoaded("A", "https://a.example/");
        if (c.kind == Kind::silentPage) f.pages->captured.state.reset();
        break;
      case Kind::resting:
      case Kind::restingWithoutState:
      case Kind::waking:
        tab = f.addResting("A", "https://a.example/");
        if (c.kind == Kind::restingWithoutState) tab->restedPage->state.reset();
        // Only the rest state moves on. The rested page stays, and its {7} is still the state to
        // write while the tab wakes.
        if (c.kind == Kind::waking) tab->restState.set(RestState::waking);
        break;
      case Kind::historyPage:
        tab = f.model.showHistory();
        break;
      case Kind::blank:
        tab = f.add("A");
        break;
    }
    // Emptied after the setup, so that the row's flag alone decides whether the tab counts as
    // changed.
    f.model.changedTabs.clear();
    if (c.changed) f.model.changedTabs.insert(tab->id);
    // The scopes are asked in turn on one tab, so stateWrite() must leave the mark in place: the
    // changed resting tab expects set({7}) under changedOrLive, where an unchanged one expects
    // keep().
    EXPECT_EQ(stateWrite(f.model, *tab, StateScope::changed), c.changedScope);
    EXPECT_EQ(stateWrite(f.model, *tab, StateScope::changedOrLive), c.changedOrLive);
    EXPECT_EQ(stateWrite(f.model, *tab, StateScope::every), c.every);
  }
}

// The error stays set to the end, so hasCommittedPage alone decides between the two addresses:
// false gives the failed one, true the shown one. The history view then outranks both and has no
// address to record.
TEST(WindowSessionRecordTest, TheRecordedAddressIsTheFailedOneUntilAPageCommits) {
  ModelFixture f;
  auto tab = f.add("A");
  PageState page;
  page.url = url("https://shown.example/");
  tab->page.set(page);
  browser::TabError error;
  error.url = url("https://failed.example/");
  tab->error.set(error);
  EXPECT_EQ(sessionURL(*tab), url("https://failed.example/"));
  page.hasCommittedPage = true;
  tab->page.set(page);
  EXPECT_EQ(sessionURL(*tab), url("https://shown.example/"));
  tab->showsHistory.set(true);
  EXPECT_EQ(sessionURL(*tab), std::nullopt);
}

// The engine answers a refused port with a blank page of its own: the tab is recorded on the address
// that failed, without the blank page's state, so that the next start loads that address again.
TEST(WindowSessionRecordTest, ATabOnTheEnginesBlankPageForAFailedAddressIsRecordedOnThatAddress) {
  ModelFixture f;
  auto tab = f.addLoaded("A", "about:blank");
  browser::TabError error;
  error.url = url("http://localhost:1/");
  tab->error.set(error);
  EXPECT_EQ(sessionURL(*tab), url("http://localhost:1/"));
  for (const StateScope scope : {StateScope::changed, StateScope::changedOrLive, StateScope::every}) {
    // Marked as changed so that the narrowest scope takes the tab up too. An unmarked live page
    // gets keep() there, which would leave an older stored state in place.
    f.model.changedTabs.insert(tab->id);
    EXPECT_EQ(stateWrite(f.model, *tab, scope), clear());
  }
}

// Nest A: a loose tab, a folder holding only a file tab, a loose file tab, a loose tab; Nest B: a
// pinned copy in front. Two copies, one that knows no pinned tab.
struct WindowFixture : ModelFixture {
  TabRef first, fileInFolder, looseFile, last, copy, strayCopy;
  browser::FolderId folderId = 0;

  // Nest A ends up as folder 0, first 1, looseFile 2, last 3: newFolder() takes fileInFolder out
  // of the list and puts its folder on top, which moves first from 0 to 1. The position checks in
  // the tests depend on this order.
  WindowFixture() {
    first = addResting("A", "https://a.example/");
    fileInFolder = addResting("A", "file:///home/user/notes.txt");
    folderId = model.newFolder(fileInFolder->id);
    looseFile = addResting("A", "file:///home/user/page.html");
    last = addResting("A", "https://z.example/");
    last->page.set(PageState{url("https://z.example/"), "Zed"});
    model.renameFolder(folderId, "Reading");
    copy = model.makeTab();
    copy->pinnedKey.set("P1");
    copy->page.set(PageState{url("https://pinned.example/"), "Pinned"});
    strayCopy = model.makeTab();
    model.setPinnedCopies({copy, strayCopy});
    model.setActiveTabInNest("A", last->id);
    model.setActiveTabInNest("B", copy->id);
  }
};

TEST(WindowSessionRecordTest, ARoutineRecordLeavesFileAddressesOutAndKeepsPositions) {
  WindowFixture f;
  // The width goes in as -1280 and is expected back as 1280, with x still 10.
  const auto save = sessionSave(f.model, {10, 20, -1280, 800}, StateScope::changed);
  EXPECT_EQ(save.x, 10);
  EXPECT_EQ(save.width, 1280);
  EXPECT_EQ(save.nestId, "A");
  ASSERT_EQ(save.folders.size(), 1u);
  EXPECT_EQ(save.folders[0].name, "Reading");
  EXPECT_EQ(save.folders[0].position, 0u) << "a new folder goes to the top of the list";
  ASSERT_EQ(save.tabs.size(), 2u);
  EXPECT_EQ(save.tabs[0].key, f.first->sessionKey);
  EXPECT_EQ(save.tabs[0].position, 1u);
  EXPECT_EQ(save.tabs[1].key, f.last->sessionKey);
  EXPECT_EQ(save.tabs[1].position, 3u) << "the file tab before it still counts";
  EXPECT_EQ(save.tabs[1].title, "Zed");
  EXPECT_TRUE(save.tabs[1].isActive);
  EXPECT_EQ(save.tabs[1].state, keep());
  ASSERT_EQ(save.pinned.size(), 1u) << "only copies that know their pinned tab";
  EXPECT_EQ(save.pinned[0].pinnedKey, "P1");
  // Nest A is absent because its active tab is an ordinary one, marked by isActive in its own
  // record. B has a pinned copy in front, which is named by its session key.
  EXPECT_EQ(save.activePinned, (std::vector<vi::SessionActivePinned>{{"B", f.copy->sessionKey}}));
}

TEST(WindowSessionRecordTest, AFullRecordKeepsFileAddresses) {
  WindowFixture f;
  const auto save = sessionSave(f.model, {}, StateScope::every);
  // The folder stands on top, so its tab comes before the loose ones. That tab's position is 0
  // because tabs in a folder are counted within the folder.
  ASSERT_EQ(save.tabs.size(), 4u);
  EXPECT_EQ(save.tabs[0].key, f.fileInFolder->sessionKey);
  EXPECT_EQ(save.tabs[0].folderKey, save.folders[0].key);
  EXPECT_EQ(save.tabs[0].position, 0u);
  EXPECT_EQ(save.tabs[0].url, "file:///home/user/notes.txt");
  EXPECT_EQ(save.tabs[0].state, set({7}));
}

TEST(WindowSessionRecordTest, AWindowWhoseNestHasNoListStillRecordsItsNest) {
  ModelFixture f;
  f.model.switchNest("C");
  // The Nest comes from the model's current one and not from a list, so a save without tabs still
  // tells which Nest the window shows.
  const auto save = sessionSave(f.model, {}, StateScope::changed);
  EXPECT_EQ(save.nestId, "C");
  EXPECT_TRUE(save.tabs.empty());
}

// Fills the fields these tests don't vary: Nest A, no folder, position 0 and both flags false. A
// test that needs another value changes the record afterwards, as the history tab does.
vi::SessionTabRecord tabRecord(std::string key, std::optional<std::string> address, std::string title,
                               std::optional<vi::Bytes> state = std::nullopt) {
  return {std::move(key), "A", std::nullopt, 0, std::move(address), std::move(title), false, false, std::move(state)};
}

TEST(WindowSessionRecordTest, ARestoredWindowFillsTheModelWithoutTellingItsChangeCallback) {
  ModelFixture f;
  vi::RestoredWindow window{0, 0, 900, 600, "B", {}, {}};
  window.pinned.push_back({"P1", "C1", "https://pinned.example/", "Pinned", vi::Bytes{5}});
  // Neither a key nor an address: the copy must still be made, with a new key, and stays awake as
  // there is no page to rest on.
  window.pinned.push_back({"P2", std::nullopt, std::nullopt, "", std::nullopt});
  vi::RestoredList a{"A", {}, "T2"};
  a.entries.push_back({vi::RestoredEntry::Tab{tabRecord("T1", "https://a.example/", "A", vi::Bytes{1})}});
  auto history = tabRecord("T2", std::nullopt, "History");
  history.showsHistory = true;
  a.entries.push_back(
      {vi::RestoredEntry::Folder{{"F1", "A", 1, "Reading", false}, {history, tabRecord("T3", "not an address", "")}}});
  vi::RestoredList b{"B", {{vi::RestoredEntry::Tab{tabRecord("T4", "https://b.example/", "")}}}, "C1"};
  window.lists = {a, b};

  // Six tabs are made: the two pinned copies and T1 to T4.
  const auto made = restoreLists(f.model, window);
  // Restoring is no change to save. A mark left on a resting tab would make the next changed scope
  // write its state again.
  EXPECT_EQ(f.changes, 0);
  EXPECT_TRUE(f.model.changedTabs.empty());
  ASSERT_EQ(made.size(), 6u);

  const auto& copies = f.model.pinnedCopies();
  ASSERT_EQ(copies.size(), 2u);
  EXPECT_EQ(copies[0]->sessionKey, "C1");
  EXPECT_EQ(copies[0]->pinnedKey.peek(), "P1");
  EXPECT_EQ(copies[0]->restState.peek(), RestState::resting);
  EXPECT_EQ(copies[0]->restedPage->state, vi::Bytes{5});
  EXPECT_EQ(copies[1]->sessionKey.size(), 36u) << "a copy without a key gets a new one";
  EXPECT_EQ(copies[1]->restState.peek(), RestState::awake);

  EXPECT_EQ(f.model.listOrder(), (std::vector<std::string>{"A", "B"}));
  const auto* listA = f.model.list("A");
  ASSERT_EQ(listA->entries.size(), 2u);
  const auto& loose = **listA->entries[0].tab();
  EXPECT_EQ(loose.sessionKey, "T1");
  EXPECT_EQ(loose.page.peek().url, url("https://a.example/"));
  EXPECT_EQ(loose.address.peek()->host, "a.example");
  EXPECT_EQ(loose.restedPage->state, vi::Bytes{1});
  const auto* folder = listA->entries[1].folder();
  ASSERT_NE(folder, nullptr);
  EXPECT_EQ(folder->sessionKey, "F1");
  EXPECT_FALSE(folder->isOpen);
  ASSERT_EQ(folder->tabs.size(), 2u);
  EXPECT_TRUE(folder->tabs[0]->showsHistory.peek());
  // T2 is inside the folder, so the active key has to be looked up among folder tabs as well as
  // loose ones.
  EXPECT_EQ(listA->activeTabID, folder->tabs[0]->id);
  EXPECT_EQ(folder->tabs[1]->restState.peek(), RestState::awake) << "an address that does not parse gives a blank tab";
  EXPECT_EQ(folder->tabs[1]->page.peek().title, std::nullopt) << "an empty title gives none";

  EXPECT_EQ(f.model.nestID(), "B");
  EXPECT_EQ(f.model.list("B")->activeTabID, copies[0]->id) << "the active key names a pinned copy";
  EXPECT_EQ(f.model.addressText(), "https://pinned.example/");

  // The second model shares the first one's counters and restores the same window, as two windows
  // of one run would.
  browser::BrowserModel again(f.counters, "A");
  restoreLists(again, window);
  EXPECT_NE(again.list("A")->entries[1].folder()->id, folder->id) << "two restores make different folder ids";
}

// T1 is there to fall back on, but it must not be made active in place of the missing tab.
TEST(WindowSessionRecordTest, AnActiveKeyThatMatchesNothingLeavesTheListWithoutActiveTab) {
  ModelFixture f;
  vi::RestoredWindow window{0, 0, 900, 600, "A", {}, {}};
  window.lists.push_back({"A", {{vi::RestoredEntry::Tab{tabRecord("T1", "https://a.example/", "A")}}}, "GONE"});
  restoreLists(f.model, window);
  EXPECT_EQ(f.model.activeTabID(), std::nullopt);
  EXPECT_EQ(f.model.addressText(), "");
}

}  // namespace
}  // namespace velmora::sessions
