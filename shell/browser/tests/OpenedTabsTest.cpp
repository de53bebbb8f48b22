/*
 * Checks where tabs opened from links, by pages, by duplicating or by import are placed, which of
 * them becomes active and how their content arrives. Each test sets up source tabs in a
 * ModelFixture, calls one opening method and compares the order of ids, the active tab and the
 * calls recorded by the fake window. That call list shows whether a page was loaded, restored from
 * kept state or left to load by itself.
 */
#include <gtest/gtest.h>

#include "shell/base/LogRecorder.hpp"
#include "shell/browser/tests/ModelTestSupport.hpp"

namespace velmora::browser {
namespace {

using namespace testing;
namespace vi = velmora_interface;

TEST(OpenLinkInNewTab, LinksLineUpBehindTheirOpener) {
  ModelFixture f;
  auto a = f.addLoaded("A", "https://a.example/");
  auto b = f.addLoaded("A", "https://b.example/");
  f.model.setActiveTab(a->id);
  auto l1 = f.model.openLinkInNewTab(a->id, url("https://l1.example/"), OpenedPlacement::background);
  auto l2 = f.model.openLinkInNewTab(a->id, url("https://l2.example/"), OpenedPlacement::background);
  auto l3 = f.model.openLinkInNewTab(a->id, url("https://l3.example/"), OpenedPlacement::background);
  auto fromB = f.model.openLinkInNewTab(b->id, url("https://l4.example/"), OpenedPlacement::background);
  // Each new link goes behind the earlier links of its opener; placed directly behind the opener
  // they would read l3, l2, l1. The link from b lines up behind b, although a is the active tab.
  EXPECT_EQ(f.ids(f.model.tabs()), (Ids{a->id, l1->id, l2->id, l3->id, b->id, fromB->id}));
  EXPECT_EQ(f.model.activeTabID(), a->id);
  EXPECT_EQ(l1->openedBy, a->id);
  EXPECT_TRUE(l1->hasOpeningPage);
  EXPECT_TRUE(l1->hasPage());
  // A tab opened in the background loads at once and doesn't wait to be shown.
  EXPECT_EQ(f.pages->calls.back(), "page: open https://l4.example/");
}

TEST(OpenLinkInNewTab, InFrontOnlyFromTheActiveTab) {
  log::LogRecorder recorder;
  ModelFixture f;
  auto a = f.addLoaded("A", "https://a.example/");
  auto b = f.addLoaded("A", "https://b.example/");
  f.model.setActiveTab(a->id);
  // The opener isn't the active tab, so the new tab stays behind although the front was asked for.
  auto behind = f.model.openLinkInNewTab(b->id, url("https://x.example/"), OpenedPlacement::front);
  EXPECT_EQ(f.model.activeTabID(), a->id);
  auto front = f.model.openLinkInNewTab(a->id, url("https://y.example/"), OpenedPlacement::front);
  EXPECT_EQ(f.model.activeTabID(), front->id);
  EXPECT_TRUE(front->returnsToOpener);
  EXPECT_EQ(f.model.addressText(), "https://y.example/");
  // Both messages say "in front", even for the tab that stayed behind: the log names the placement
  // asked for, not the outcome.
  EXPECT_EQ(recorder.messages("pages"),
            (Strings{"Opened a tab from a Ctrl-click, in front", "Opened a tab from a Ctrl-click, in front"}));
  // Closing it returns to its opener.
  f.model.closeTab(front->id, WakeNext::yes);
  EXPECT_EQ(f.model.activeTabID(), a->id);
  (void)behind;
}

TEST(OpenLinkInNewTab, FromAPinnedCopyToTheTopOfTheListOnScreen) {
  ModelFixture f;
  auto copy = f.model.makeTab();
  f.model.setPinnedCopies({copy});
  auto a = f.add("A");
  auto first = f.model.openLinkInNewTab(copy->id, url("https://p1.example/"), OpenedPlacement::background);
  auto second = f.model.openLinkInNewTab(copy->id, url("https://p2.example/"), OpenedPlacement::background);
  // A pinned copy has no place in the list to line up behind, so its links start at the top, still
  // in the order they were opened.
  EXPECT_EQ(f.ids(f.model.tabs()), (Ids{first->id, second->id, a->id}));
}

TEST(OpenLinkInNewTab, NothingForAClosedModelOrALooseOpener) {
  ModelFixture f;
  auto a = f.add("A");
  // No tab has this id, so there is no opener to place the link behind.
  EXPECT_EQ(f.model.openLinkInNewTab(999, url("https://x.example/"), OpenedPlacement::front), nullptr);
  f.model.close();
  EXPECT_EQ(f.model.openLinkInNewTab(a->id, url("https://x.example/"), OpenedPlacement::front), nullptr);
  // Neither refusal may leave a half-made tab in the list.
  EXPECT_EQ(f.model.tabs().size(), 1u);
}

TEST(OpenPageRequestedTab, RefusedWhenThePageCannotServeTheLoginGroup) {
  log::LogRecorder recorder;
  ModelFixture f;
  const auto separate = separateGroup();
  // The lambda refers to the local value, which is declared after the fixture but is used only
  // while the test runs.
  f.model.loginGroups = [&](const std::string&) { return separate; };
  auto a = f.addLoaded("A", "https://a.example/");
  f.model.setActiveTab(a->id);
  // Ids rise by one, so a->id + 1 is the id the next tab will get; its group has to be entered
  // before that tab exists.
  f.pages->groups.insert_or_assign(a->id + 1, separate);  // the window answers the Nest's group for the new tab
  const int before = f.changes;
  // The page's configuration belongs to the shared group only.
  auto none = f.model.openPageRequestedTab(a->id, [&](const LoginGroup& group) -> std::shared_ptr<PageNavigator> {
    // Null tells the model that the page can't serve the group. The model asks only after placing
    // the tab, so it must take the tab out again.
    if (!group.isShared()) return nullptr;
    return std::make_shared<FakeNavigator>(nullptr);
  });
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(f.ids(f.model.tabs()), Ids{a->id});
  EXPECT_GT(f.changes, before);  // placed and taken out again
  EXPECT_EQ(recorder.messages("pages"),
            Strings{"Opened no tab: the page's window couldn't be made in its login group"});
}

TEST(OpenPageRequestedTab, AWindowRequestComesInFrontOfItsActiveOpener) {
  ModelFixture f;
  auto a = f.addLoaded("A", "https://a.example/");
  f.model.setActiveTab(a->id);
  f.pages->calls.clear();
  auto opened = f.model.openPageRequestedTab(a->id, [&](const LoginGroup&) -> std::shared_ptr<PageNavigator> {
    return std::make_shared<FakeNavigator>(nullptr);
  });
  ASSERT_NE(opened, nullptr);
  EXPECT_EQ(f.model.activeTabID(), opened->id);
  EXPECT_TRUE(opened->openedByPage);
  EXPECT_TRUE(opened->hasOpeningPage);
  // The new tab is the fixture's second, hence the 2. Its group is asked for, the page made by the
  // callback is hosted, and the tab is shown, in that order.
  EXPECT_EQ(f.pages->calls, (Strings{"group 2", "host 2 forPage", "show"}));  // nothing loads: the page does
}

// The cases share one model, so tabs of earlier cases remain in the list; expectations look at
// neighbours or a folder, not at the whole list.
TEST(DuplicateTab, Cases) {
  ModelFixture f;
  auto blank = f.add("A");
  // A blank tab and the history page have nothing to duplicate, and the answer is null.
  EXPECT_EQ(f.model.duplicateTab(blank->id), nullptr);
  auto history = f.model.showHistory();
  EXPECT_EQ(f.model.duplicateTab(history->id), nullptr);

  // A resting tab: an awake duplicate restored from the resting tab's state.
  auto resting = f.addResting("A", "https://r.example/");
  f.pages->calls.clear();
  auto copy = f.model.duplicateTab(resting->id);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->restState.peek(), RestState::awake);
  EXPECT_EQ(f.model.activeTabID(), copy->id);
  // The page is hosted before the state is restored into it and shown last. There is no "page:
  // open": the kept state takes the place of a load.
  EXPECT_EQ(f.pages->calls,
            (Strings{"group " + std::to_string(copy->id), "make shared",
                     "host " + std::to_string(copy->id) + " cancelsFirst", "page: restoreState 1", "show"}));
  auto afterResting = f.model.tabs();
  // Finds the resting tab and looks one place further: the copy must stand directly behind its
  // source.
  EXPECT_EQ(
      afterResting[std::distance(afterResting.begin(), std::find(afterResting.begin(), afterResting.end(), resting)) +
                   1],
      copy);

  // An error page: the state comes back, then the failed address loads again.
  auto failing = f.addLoaded("A", "https://ok.example/");
  PageFailure failure;
  failure.page = ErrorPage::stopped();
  failure.url = url("https://failed.example/");
  f.model.pageFailed(failure, failing->id);
  f.pages->calls.clear();
  auto retried = f.model.duplicateTab(failing->id);
  EXPECT_EQ(retried->page.peek().title, std::nullopt);
  // The duplicate opens the address that failed, not the ok.example page that was loaded beneath
  // the error.
  EXPECT_EQ(f.pages->calls.back(), "page: open https://failed.example/");

  // In a folder: right after the source, inside the folder.
  auto inFolder = f.addLoaded("A", "https://f.example/");
  const FolderId folder = f.model.newFolder(inFolder->id);
  auto copied = f.model.duplicateTab(inFolder->id);
  EXPECT_EQ(f.ids(f.model.folder(folder)->tabs), (Ids{inFolder->id, copied->id}));
}

TEST(AddImportedEntries, RestingTabsAndFolders) {
  ModelFixture f;
  std::vector<vi::ImportEntry> unusable{vi::ImportEntry{vi::ImportEntry::Tab{"x", "not an address"}}};
  EXPECT_TRUE(f.model.addImportedEntries(unusable, "A").empty());
  // If no entry has a readable address, not even an empty list is made for the Nest.
  EXPECT_EQ(f.model.list("A"), nullptr);

  std::vector<vi::ImportEntry> entries{
      vi::ImportEntry{vi::ImportEntry::Folder{"Empty", {vi::ImportTab{"bad", "::"}}}},
      vi::ImportEntry{vi::ImportEntry::Tab{"One", "https://one.example/"}},
      vi::ImportEntry{vi::ImportEntry::Folder{"Two", {vi::ImportTab{"", "https://two.example/"}}}},
  };
  f.pages->calls.clear();
  const auto made = f.model.addImportedEntries(entries, "A");
  // Stops here on a wrong count, as the lines below index both tabs. The two are the readable
  // ones; "::" yields no tab.
  ASSERT_EQ(made.size(), 2u);
  EXPECT_EQ(made[0]->title(), "One");
  // Imported without a title, so the host of its address stands in.
  EXPECT_EQ(made[1]->title(), "two.example");
  // Three entries for two tabs: a folder is kept even when none of its tabs could be read.
  EXPECT_EQ(f.model.list("A")->entries.size(), 3u);
  EXPECT_EQ(f.model.folders()[0].name, "Empty");
  EXPECT_TRUE(f.model.folders()[0].tabs.empty());
  // The first imported tab becomes active and wakes, loading its address afresh.
  EXPECT_EQ(f.model.activeTabID(), made[0]->id);
  // Still waking and not awake, since nothing in this test finishes the wake.
  EXPECT_EQ(made[0]->restState.peek(), RestState::waking);
  EXPECT_EQ(f.pages->calls.back(), "page: open https://one.example/");
  EXPECT_EQ(made[1]->restState.peek(), RestState::resting);
}

}  // namespace
}  // namespace velmora::browser
