/*
 * Checks the record made of a tab before it closes and the tab that `reopenClosedTab` makes from
 * it. The tests mostly follow one path: take the record while the tab is in the model, close the
 * tab or alter the record, reopen, then look at the place, the Nest on screen and the address
 * text. Fake pages stand behind the model and log their calls, which shows whether a page was
 * restored or loaded afresh.
 */
#include <gtest/gtest.h>

#include "shell/browser/tests/ModelTestSupport.hpp"
#include "shell/sessions/ClosingTabs.hpp"

namespace velmora::sessions {
namespace {

namespace vi = velmora_interface;
using browser::PageState;
using browser::TabRef;
using browser::testing::ModelFixture;
using browser::testing::url;
using Strings = std::vector<std::string>;

// Nest A: a loose tab, then a folder of four tabs.
struct ClosingFixture : ModelFixture {
  TabRef loose;
  std::vector<TabRef> inFolder;
  browser::FolderId folderId = 0;

  ClosingFixture() {
    // The first tab made is turned into the folder and the other three are moved into it; a folder
    // id of 0 means there is no folder yet.
    for (int number = 4; number >= 1; --number) {
      auto tab = addResting("A", "https://folder.example/" + std::to_string(number));
      if (folderId == 0) {
        folderId = model.newFolder(tab->id);
      } else {
        model.moveTabToFolder(tab->id, folderId);
      }
    }
    // Copied once all four tabs are inside, so the indexes here match the places in the folder.
    inFolder = model.folder(folderId)->tabs;
    loose = addLoaded("A", "https://loose.example/");
  }
};

TEST(ClosingTabsTest, ATabOnTheHistoryPageOrWithoutAddressLeavesNothingToReopen) {
  ModelFixture f;
  auto blank = f.add("A");
  auto history = f.model.showHistory();
  EXPECT_FALSE(closedTabRecord(f.model, blank->id));
  EXPECT_FALSE(closedTabRecord(f.model, history->id));
  // An id that no tab has gives no record either.
  EXPECT_FALSE(closedTabRecord(f.model, 999));
}

TEST(ClosingTabsTest, ARecordKnowsItsPlaceAddressAndState) {
  ClosingFixture f;
  ASSERT_EQ(f.inFolder.size(), 4u);
  const auto third = f.inFolder[2];
  third->page.set(PageState{url("https://folder.example/3"), "Third"});
  auto record = closedTabRecord(f.model, third->id);
  ASSERT_TRUE(record);
  EXPECT_EQ(record->nest, "A");
  EXPECT_EQ(record->folder, f.folderId);
  // Both places count from zero: the folder is the list's entry 0, and the third tab is at 2
  // inside it.
  EXPECT_EQ(record->entryIndex, 0);
  EXPECT_EQ(record->folderIndex, 2);
  EXPECT_EQ(record->url, "https://folder.example/3");
  EXPECT_EQ(record->title, "Third");
  EXPECT_EQ(record->state, vi::Bytes{7}) << "a resting tab keeps its rested state";
  EXPECT_FALSE(record->pinnedIndex);

  auto live = closedTabRecord(f.model, f.loose->id);
  ASSERT_TRUE(live);
  // A folder counts as one entry however many tabs it holds, so the loose tab after it is at 1,
  // not at 4.
  EXPECT_EQ(live->entryIndex, 1);
  EXPECT_FALSE(live->folder);
  EXPECT_EQ(live->state, (vi::Bytes{1, 2, 3})) << "an awake tab keeps what its window gives";
}

TEST(ClosingTabsTest, APinnedCopysRecordCarriesItsIndexAndTheNestOnScreen) {
  ModelFixture f;
  auto first = f.model.makeTab();
  auto second = f.model.makeTab();
  second->page.set(PageState{url("https://pinned.example/"), "Pinned"});
  f.model.setPinnedCopies({first, second});
  f.model.switchNest("B");
  // The first copy has no address, so being pinned alone does not earn it a record.
  EXPECT_FALSE(closedTabRecord(f.model, first->id));
  auto record = closedTabRecord(f.model, second->id);
  ASSERT_TRUE(record);
  // The index counts all copies, the blank first one too.
  EXPECT_EQ(record->pinnedIndex, 1);
  EXPECT_EQ(record->nest, "B");
  EXPECT_FALSE(record->folder);
}

TEST(ClosingTabsTest, AClosedFolderTabComesBackToItsPlaceOnlyInItsOwnWindow) {
  ClosingFixture f;
  const auto third = f.inFolder[2];
  // Taken before the close, since a record can only be made of a tab the model still knows.
  auto record = *closedTabRecord(f.model, third->id);
  f.model.closeTab(third->id, browser::WakeNext::no);

  auto reopened = reopenClosedTab(f.model, record, "A");
  const auto* folder = f.model.list("A")->entries[0].folder();
  ASSERT_NE(folder, nullptr);
  ASSERT_EQ(folder->tabs.size(), 4u);
  EXPECT_EQ(folder->tabs[2], reopened);
  // The reopened tab is a new one with a key of its own, not the closed tab put back.
  EXPECT_NE(reopened->sessionKey, third->sessionKey);
  EXPECT_EQ(f.model.activeTabID(), reopened->id);

  // A second window's model: it shares the counters and has a Nest A, but not the folder that the
  // record names.
  browser::BrowserModel other(f.counters, "A");
  other.setPages(f.pages);
  other.setPageFactory(f.pages);
  other.appendTab("A", other.makeTab());
  auto elsewhere = reopenClosedTab(other, record, "A");
  const auto& entries = other.list("A")->entries;
  // The tab that was there plus the reopened one, which goes in front because the record's entry
  // index is 0; the folder index of 2 plays no part.
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(*entries[0].tab(), elsewhere) << "without the folder: loose at the folder's entry index";
}

TEST(ClosingTabsTest, ReopeningIntoAnotherNestPutsItOnScreen) {
  ClosingFixture f;
  auto record = *closedTabRecord(f.model, f.loose->id);
  // Without a state the reopened tab has only its address to go by.
  record.state.reset();
  // The record was made in Nest A; the Nest passed here decides where the tab goes.
  auto reopened = reopenClosedTab(f.model, record, "B");
  EXPECT_EQ(f.model.nestID(), "B");
  EXPECT_EQ(f.model.activeTabID(), reopened->id);
  EXPECT_EQ(f.model.addressText(), "https://loose.example/");
}

TEST(ClosingTabsTest, AKeptStateBringsBackTheBackAndForwardList) {
  // `restores` is what the fake page answers to a restore, and `calls` is the exact log expected,
  // in order. With a state the restore comes before the tab is shown, and the address is opened
  // only if the restore is refused. Without one the address is opened right after showing.
  struct Case {
    const char* name;
    std::optional<vi::Bytes> state;
    bool restores;
    Strings calls;
  };
  const Case cases[] = {
      {"with a state",
       vi::Bytes{4, 5},
       true,
       {"group 6", "make shared", "host 6 cancelsFirst", "page: restoreState 2", "show"}},
      {"with a state this engine cannot read",
       vi::Bytes{4, 5},
       false,
       {"group 6", "make shared", "host 6 cancelsFirst", "page: restoreState 2", "show", "resume 6",
        "page: open https://loose.example/"}},
      {"without a state",
       std::nullopt,
       true,
       {"group 6", "make shared", "host 6", "show", "page: open https://loose.example/"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ClosingFixture f;
    auto record = *closedTabRecord(f.model, f.loose->id);
    record.state = c.state;
    f.model.closeTab(f.loose->id, browser::WakeNext::no);
    // Empties the log of what the fixture and the close left, so only the reopening is compared.
    f.pages->takeCalls();
    // Pages made from now on answer a restore as the case says.
    struct Factory : browser::PageFactory {
      // A plain pointer that keeps nothing alive: the case's fixture has to hold the pages for as
      // long as this factory is used.
      browser::testing::FakePages* pages;
      bool restores;
      std::shared_ptr<browser::PageNavigator> makePage(const LoginGroup& group) override {
        auto page = std::static_pointer_cast<browser::testing::FakeNavigator>(pages->makePage(group));
        // Set before the page is handed out, so the answer is in place when the restore is tried.
        page->restores = restores;
        return page;
      }
    };
    auto factory = std::make_shared<Factory>();
    factory->pages = f.pages.get();
    factory->restores = c.restores;
    f.model.setPageFactory(factory);

    auto reopened = reopenClosedTab(f.model, record, "A");
    // The fixture made tabs 1 to 5, so the reopened one is 6, the number that the expected calls
    // contain.
    EXPECT_EQ(reopened->id, 6u);
    EXPECT_EQ(f.pages->calls, c.calls);
    EXPECT_TRUE(reopened->hasPage());
    EXPECT_EQ(f.model.addressText(), "https://loose.example/");
  }
}

TEST(ClosingTabsTest, PlacesBeyondTheListLandAtItsEnd) {
  ClosingFixture f;
  auto looseRecord = *closedTabRecord(f.model, f.loose->id);
  // The list has two entries, so 99 lies past its end; the tab is put last instead of being
  // refused.
  looseRecord.entryIndex = 99;
  auto loose = reopenClosedTab(f.model, looseRecord, "A");
  EXPECT_EQ(*f.model.list("A")->entries.back().tab(), loose);

  auto folderRecord = *closedTabRecord(f.model, f.inFolder[0]->id);
  // The same for a place inside a folder: the original tab is still open, so the reopened one
  // becomes the folder's fifth and last.
  folderRecord.folderIndex = 99;
  auto inFolder = reopenClosedTab(f.model, folderRecord, "A");
  EXPECT_EQ(f.model.folder(f.folderId)->tabs.back(), inFolder);
}

}  // namespace
}  // namespace velmora::sessions
