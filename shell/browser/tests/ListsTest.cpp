/*
 * Checks the lists of tabs the model keeps for each Nest: when they come into being, how tabs and
 * folders are put in and taken out, and what the lookups and sidebar rows answer. A list is made
 * by the first change to its Nest, so reads before that must cope with none. The fixture starts
 * with Nest A on screen, and tab ids count up from 1.
 */
#include <gtest/gtest.h>

#include "shell/browser/tests/ModelTestSupport.hpp"

namespace velmora::browser {
namespace {

using namespace testing;

// With no active tab, activePage answers an empty PageState, while activeAddress answers none.
TEST(BrowserModelLists, ANewModelHasNoList) {
  ModelFixture f;
  EXPECT_TRUE(f.model.tabs().empty());
  EXPECT_EQ(f.model.activeTabID(), std::nullopt);
  EXPECT_EQ(f.model.activeAddress(), std::nullopt);
  EXPECT_EQ(f.model.activePage(), PageState{});
  EXPECT_TRUE(f.model.showsEmptyPage());
  EXPECT_TRUE(f.model.shownTabIDs().empty());
  EXPECT_TRUE(f.model.rows().empty());
}

// The id is stored without a check that such a tab exists: 42 belongs to none. Clearing the active
// tab keeps the list, and the two calls report two changes.
TEST(BrowserModelLists, FirstChangeMakesTheListOnce) {
  ModelFixture f;
  f.model.setActiveTabInNest("B", 42);
  EXPECT_EQ(f.model.listOrder(), Strings{"B"});
  EXPECT_EQ(f.model.list("B")->activeTabID, 42u);
  f.model.setActiveTabInNest("B", std::nullopt);
  EXPECT_EQ(f.model.listOrder(), Strings{"B"});
  EXPECT_EQ(f.changes, 2);
}

// Each tab goes through the same steps in order: login group, page made, hosted, shown, address
// opened. All three load, yet the first ends up active.
TEST(BrowserModelLists, OpenAddressesFillsANewWindow) {
  ModelFixture f;
  f.model.openAddresses({url("https://a.example/"), url("https://b.example/"), url("https://c.example/")});
  const auto tabs = f.model.tabs();
  ASSERT_EQ(tabs.size(), 3u);
  EXPECT_EQ(f.model.activeTabID(), tabs[0]->id);
  EXPECT_EQ(f.model.addressText(), "https://a.example/");
  EXPECT_EQ(f.pages->calls, (Strings{"group 1", "make shared", "host 1", "show", "page: open https://a.example/",
                                     "group 2", "make shared", "host 2", "show", "page: open https://b.example/",
                                     "group 3", "make shared", "host 3", "show", "page: open https://c.example/"}));
}

TEST(BrowserModelLists, EmptyOpeningShowsTheWelcomePage) {
  ModelFixture f;
  f.model.openAddresses({});
  ASSERT_EQ(f.model.tabs().size(), 1u);
  EXPECT_EQ(f.model.addressText(), "velmora://welcome");
}

// The remaining tabs are loaded already, so WakeNext::yes has nothing to wake and the log holds
// the removal alone. The front goes from b down to c, from the last tab c up to a, and from a to
// no tab with an empty address.
TEST(BrowserModelLists, ClosingTheActiveTabActivatesTheNextShownTab) {
  ModelFixture f;
  auto a = f.addLoaded("A", "https://a.example/");
  auto b = f.addLoaded("A", "https://b.example/");
  auto c = f.addLoaded("A", "https://c.example/");
  f.model.setActiveTab(b->id);
  f.pages->calls.clear();
  EXPECT_EQ(f.model.closeTab(b->id, WakeNext::yes), b);
  EXPECT_EQ(f.model.activeTabID(), c->id);
  EXPECT_EQ(f.model.addressText(), "https://c.example/");
  EXPECT_EQ(f.pages->calls, Strings{"remove 2"});
  EXPECT_FALSE(b->hasPage());
  f.model.closeTab(c->id, WakeNext::yes);
  EXPECT_EQ(f.model.activeTabID(), a->id);
  f.model.closeTab(a->id, WakeNext::yes);
  EXPECT_EQ(f.model.activeTabID(), std::nullopt);
  EXPECT_TRUE(f.model.showsEmptyPage());
  EXPECT_EQ(f.model.addressText(), "");
}

}  // namespace
}  // namespace velmora::browser

namespace velmora::browser {
namespace {

// The folder gets its id from the model but lies in no list until the caller inserts it.
Folder folderWith(BrowserModel& model, std::vector<TabRef> tabs, bool open = true) {
  Folder folder = model.makeFolder();
  folder.tabs = std::move(tabs);
  folder.isOpen = open;
  return folder;
}

// The emptied folder stays in the list, and removing the same tab again answers null.
TEST(TabListOperations, RemovingAFoldersLastTabLeavesTheFolder) {
  ModelFixture f;
  auto t = f.model.makeTab();
  f.model.insertFolderAtTop("A", folderWith(f.model, {t}));
  EXPECT_EQ(f.model.removeTab("A", t->id), t);
  ASSERT_EQ(f.model.list("A")->entries.size(), 1u);
  EXPECT_TRUE(f.model.list("A")->entries[0].folder()->tabs.empty());
  EXPECT_EQ(f.model.removeTab("A", t->id), nullptr);
}

// A closed folder takes the tab just as an open one would; an id that is not in the list means the
// end.
TEST(TabListOperations, InsertAfterFollowsTheOther) {
  ModelFixture f;
  auto inside = f.model.makeTab();
  f.model.insertFolderAtTop("A", folderWith(f.model, {inside}, false));
  auto loose = f.add("A");
  auto a = f.model.makeTab();
  f.model.insertTabAfter("A", a, inside->id);  // into the closed folder
  auto b = f.model.makeTab();
  f.model.insertTabAfter("A", b, 999);  // absent: appended
  const auto& l = *f.model.list("A");
  EXPECT_EQ(f.ids(l.entries[0].folder()->tabs), (Ids{inside->id, a->id}));
  EXPECT_EQ(f.ids(l.tabs()), (Ids{inside->id, a->id, loose->id, b->id}));
}

struct PlaceCase {
  const char* name;
  std::optional<DropPlace> place;
  Ids expected;  // tabs in list order; 100 stands for the new tab
};

// x is tab 1 and y tab 2; the folder has id 1 as well, since folders are counted apart from tabs.
// The result is compared as a flat list, so the new tab gives {100, 1, 2} both above the folder
// and as its first tab, while folder place 9 gives {1, 100, 2}. Places the list cannot serve fall
// back to the top.
TEST(TabListOperations, InsertAtPlaceTable) {
  // The list: folder F holding x, then loose y.
  const PlaceCase cases[] = {
      {"loose 0", DropPlace{DropPlace::Loose{0}}, {100, 1, 2}},
      {"loose beyond end", DropPlace{DropPlace::Loose{9}}, {1, 2, 100}},
      {"folder 0", DropPlace{DropPlace::InFolder{1, 0}}, {100, 1, 2}},
      {"folder beyond end", DropPlace{DropPlace::InFolder{1, 9}}, {1, 100, 2}},
      {"pinned goes first", DropPlace{DropPlace::Pinned{0}}, {100, 1, 2}},
      {"missing folder goes first", DropPlace{DropPlace::InFolder{77, 0}}, {100, 1, 2}},
      {"no place goes first", std::nullopt, {100, 1, 2}},
  };
  for (const auto& c : cases) {
    ModelFixture f;
    auto x = f.model.makeTab();
    f.model.insertFolderAtTop("A", folderWith(f.model, {x}));
    f.add("A");
    auto created = f.model.makeTab();
    f.model.insertTabAtPlace("A", created, c.place);
    Ids got;
    for (const auto& t : f.model.tabsInNest("A")) got.push_back(t == created ? 100 : t->id);
    EXPECT_EQ(got, c.expected) << c.name;
  }
}

// A dragged tab leaves its folder behind with the remaining tab y; a dragged folder takes its tabs
// along, so only z is left.
TEST(TabListOperations, ItemsWithoutTheDraggedItem) {
  ModelFixture f;
  auto x = f.model.makeTab();
  auto y = f.model.makeTab();
  f.model.insertFolderAtTop("A", folderWith(f.model, {x, y}));
  auto z = f.add("A");
  const auto& l = *f.model.list("A");
  const auto withoutX = l.itemsWithout(DragItem{DragItem::Tab{x->id}});
  EXPECT_EQ(withoutX,
            (std::vector<ListItem>{ListItem{ListItem::Folder{1, true, {y->id}}}, ListItem{ListItem::Tab{z->id}}}));
  const auto withoutZ = l.itemsWithout(DragItem{DragItem::Tab{z->id}});
  EXPECT_EQ(withoutZ.size(), 1u);
  EXPECT_EQ(l.itemsWithout(DragItem{DragItem::Folder{1}}), (std::vector<ListItem>{ListItem{ListItem::Tab{z->id}}}));
}

// A pinned copy is kept beside the lists, so it has no Nest even while a list names it as its
// active tab.
TEST(BrowserModelLookups, PinnedCopiesAreFoundButLieInNoNest) {
  ModelFixture f;
  auto copy = f.model.makeTab();
  f.model.setPinnedCopies({copy});
  EXPECT_EQ(f.model.tab(copy->id), copy);
  EXPECT_TRUE(f.model.isPinnedCopy(copy->id));
  EXPECT_EQ(f.model.nestOfTab(copy->id), std::nullopt);
  // The active tab of a list may be the copy; the active page is then the copy's.
  PageState page;
  page.url = url("https://pinned.example/");
  copy->page.set(page);
  f.model.setActiveTabInNest("A", copy->id);
  EXPECT_EQ(f.model.activePage(), page);
  EXPECT_EQ(f.model.shownTabIDs(), Ids{copy->id});
}

// The active tab stays visible in a closed folder, as an indented row below the folder's own. With
// y active the rows are the folder, y and z, and x stays hidden.
TEST(BrowserModelLookups, AClosedFolderShowsOnlyTheActiveTab) {
  ModelFixture f;
  auto x = f.model.makeTab();
  auto y = f.model.makeTab();
  f.model.insertFolderAtTop("A", folderWith(f.model, {x, y}, false));
  auto z = f.add("A");
  EXPECT_EQ(f.model.shownTabIDs(), Ids{z->id});
  f.model.setActiveTab(y->id);
  EXPECT_EQ(f.model.shownTabIDs(), (Ids{y->id, z->id}));
  const auto rows = f.model.rows();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_TRUE(std::holds_alternative<SidebarRow::FolderRow>(rows[0].value));
  EXPECT_EQ(std::get<SidebarRow::TabRow>(rows[1].value).tab, y);
  EXPECT_TRUE(std::get<SidebarRow::TabRow>(rows[1].value).indented);
}

TEST(BrowserModelLookups, ShowingTheNestOnScreenChangesNothing) {
  ModelFixture f;
  f.model.showNest("A");
  EXPECT_EQ(f.changes, 0);
  f.model.showNest("B");
  EXPECT_EQ(f.model.nestID(), "B");
  EXPECT_EQ(f.changes, 1);
}

// The error's address wins only while the page stands still. Once isLoading is set, the page's own
// address returns, although the error is still there.
TEST(BrowserModelLookups, ActiveAddressShowsTheErrorWhileNothingLoads) {
  ModelFixture f;
  auto t = f.addLoaded("A", "https://page.example/");
  f.model.setActiveTab(t->id);
  t->address.set(AddressDisplay{AddressMarker::secure, "page.example", "/"});
  TabError error;
  error.url = url("https://error.example/");
  error.display = AddressDisplay{std::nullopt, "error.example", "/"};
  t->error.set(error);
  EXPECT_EQ(f.model.activeAddress()->host, "error.example");
  PageState loading = t->page.peek();
  loading.isLoading = true;
  t->page.set(loading);
  EXPECT_EQ(f.model.activeAddress()->host, "page.example");
}

// The names are followed as given: B comes twice and so does its tab, and Z, which has no list,
// adds nothing.
TEST(TabsInNests, ListsInTheGivenOrder) {
  testing::ModelFixture f;
  auto a = f.add("A");
  auto b = f.add("B");
  EXPECT_EQ(f.ids(f.model.tabsInNests({"B", "A", "B", "Z"})), (std::vector<TabId>{b->id, a->id, b->id}));
  EXPECT_TRUE(f.model.tabsInNests({"Z"}).empty());
}

}  // namespace
}  // namespace velmora::browser
