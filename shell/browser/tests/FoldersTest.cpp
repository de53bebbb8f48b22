/*
 * Checks folders in a Nest's list, the sidebar rows and the moves between them, and which tabs may
 * be pinned. Several tests compare f.changes before and after a call, since a call that alters
 * nothing must report nothing. A new folder goes to the top of its list, and the expected orders
 * rely on that.
 */
#include <gtest/gtest.h>

#include "shell/browser/tests/ModelTestSupport.hpp"

namespace velmora::browser {
namespace {

using namespace testing;

TEST(Folders, NewFolderLandsInTheTabsNestWithTheTab) {
  ModelFixture f;
  f.add("A");
  auto b = f.add("B");
  const FolderId id = f.model.newFolder(b->id);
  EXPECT_EQ(f.model.nestOfFolder(id), "B");
  EXPECT_EQ(f.model.folderOfTab(b->id), id);
  EXPECT_TRUE(f.model.list("B")->entries[0].isFolder());
  EXPECT_EQ(f.model.folder(id)->name, "New folder");
  EXPECT_TRUE(f.model.folders().empty());  // the list on screen is A's
}

// Both models draw from the one TabCounters, so even the first folder of each gets an id of its
// own.
TEST(Folders, TwoWindowsSharingTheCountersGetDifferentIds) {
  auto counters = std::make_shared<TabCounters>();
  BrowserModel one(counters, "A");
  BrowserModel two(counters, "A");
  EXPECT_NE(one.newFolder(std::nullopt), two.newFolder(std::nullopt));
}

// A name that is blank after trimming, or the same as before, is ignored without a report. Fifty
// characters are cut to 40, and that counts as one change.
TEST(Folders, RenameTrimsCutsAndIgnoresNoChange) {
  ModelFixture f;
  const FolderId id = f.model.newFolder(std::nullopt);
  const int before = f.changes;
  f.model.renameFolder(id, "   ");
  f.model.renameFolder(id, "New folder");
  EXPECT_EQ(f.changes, before);
  f.model.renameFolder(id, std::string(50, 'x'));
  EXPECT_EQ(f.model.folder(id)->name, std::string(40, 'x'));
  EXPECT_EQ(f.changes, before + 1);
}

TEST(Folders, MovingInAndOut) {
  ModelFixture f;
  auto a = f.add("A");
  auto b = f.add("A");
  auto c = f.add("A");
  const FolderId one = f.model.newFolder(a->id);
  f.model.moveTabToFolder(b->id, one);
  const int before = f.changes;
  f.model.moveTabToFolder(a->id, one);  // already there: keeps its place
  EXPECT_EQ(f.changes, before);
  EXPECT_EQ(f.ids(f.model.folder(one)->tabs), (Ids{a->id, b->id}));
  const FolderId two = f.model.newFolder(std::nullopt);
  f.model.moveTabToFolder(c->id, two);
  f.model.moveTabToFolder(a->id, two);
  EXPECT_EQ(f.ids(f.model.folder(two)->tabs), (Ids{c->id, a->id}));
  // Out of a folder: right below it.
  f.model.removeFromFolder(c->id);
  // Before the removal the list was [two(c, a), one(b)]; now it is [two(a), c, one(b)], with c
  // between the folders.
  const auto& entries = f.model.list("A")->entries;
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].folder()->id, two);
  EXPECT_EQ((*entries[1].tab())->id, c->id);
  // Never into another Nest's folder.
  auto d = f.add("B");
  f.model.moveTabToFolder(d->id, one);
  EXPECT_EQ(f.model.folderOfTab(d->id), std::nullopt);
}

TEST(Folders, DeletingLeavesItsTabsInPlaceAndTheActiveTab) {
  ModelFixture f;
  auto first = f.add("A");
  auto x = f.add("A");
  auto y = f.add("A");
  auto z = f.add("A");
  const FolderId id = f.model.newFolder(x->id);
  f.model.moveTabToFolder(y->id, id);
  f.model.moveTabToFolder(z->id, id);
  // The list is [F(x, y, z), first] at this point. Loose{1} counts places with the dragged folder
  // taken out, so 1 means after first and gives [first, F(x, y, z)].
  f.model.moveItem(DragItem{DragItem::Folder{id}}, DropPlace{DropPlace::Loose{1}});
  f.model.setActiveTab(y->id);
  f.model.deleteFolder(id);
  EXPECT_EQ(f.ids(f.model.tabs()), (Ids{first->id, x->id, y->id, z->id}));
  EXPECT_EQ(f.model.list("A")->entries.size(), 4u);
  EXPECT_EQ(f.model.activeTabID(), y->id);
}

// 2^30 bytes make exactly 1.00 GB; with hidden figures the text must be a different one.
TEST(Folders, FigureCountsBytesOnlyWhenShown) {
  ModelFixture f;
  Folder folder = f.model.makeFolder();
  auto t = f.model.makeTab();
  t->memoryBytes.set(std::uint64_t{1} << 30);
  folder.tabs = {t};
  EXPECT_EQ(folderFigure(folder, MemoryFigures::shown), "1.00 GB");
  EXPECT_NE(folderFigure(folder, MemoryFigures::hidden), "1.00 GB");
}

// Pinned copies give rows even while the Nest on screen has no list.
TEST(SidebarRows, NothingWithoutPinnedCopiesOrList) {
  ModelFixture f;
  EXPECT_TRUE(f.model.rows().empty());
  auto copy = f.model.makeTab();
  f.model.setPinnedCopies({copy});
  ASSERT_EQ(f.model.rows().size(), 1u);
  EXPECT_EQ(std::get<SidebarRow::Pinned>(f.model.rows()[0].value).tab, copy);
}

TEST(SidebarRows, MovesInsideTheList) {
  ModelFixture f;
  auto a = f.add("A");
  auto b = f.add("A");
  auto c = f.add("A");
  const FolderId folder = f.model.newFolder(c->id);  // [F(c), a, b]
  const int before = f.changes;
  // Every item dropped at its own place lands where it was.
  for (const DragItem item :
       {DragItem{DragItem::Tab{a->id}}, DragItem{DragItem::Tab{c->id}}, DragItem{DragItem::Folder{folder}}}) {
    // currentPlace and moveItem count places the same way, so an item put back at its own place is
    // no move and moveItem answers false.
    const auto place = f.model.currentPlace(item);
    ASSERT_TRUE(place);
    EXPECT_FALSE(f.model.moveItem(item, *place));
  }
  EXPECT_EQ(f.changes, before);
  // A folder never goes into a folder, a tab never into the pinned section by a move.
  EXPECT_FALSE(f.model.moveItem(DragItem{DragItem::Folder{folder}}, DropPlace{DropPlace::InFolder{folder, 0}}));
  EXPECT_FALSE(f.model.moveItem(DragItem{DragItem::Tab{a->id}}, DropPlace{DropPlace::Pinned{0}}));
  // moveItem refuses a folder that does not exist, unlike insertTabAtPlace, which then puts the
  // tab first.
  EXPECT_FALSE(f.model.moveItem(DragItem{DragItem::Tab{a->id}}, DropPlace{DropPlace::InFolder{999, 0}}));
  // Beyond the end: last; into a folder beyond its end: appended there.
  EXPECT_TRUE(f.model.moveItem(DragItem{DragItem::Folder{folder}}, DropPlace{DropPlace::Loose{9}}));
  EXPECT_TRUE(f.model.moveItem(DragItem{DragItem::Tab{a->id}}, DropPlace{DropPlace::InFolder{folder, 9}}));
  // [F(c), a, b] became [a, b, F(c)] and then [b, F(c, a)], so a now has place 1 inside the
  // folder.
  EXPECT_EQ(f.ids(f.model.tabs()), (Ids{b->id, c->id, a->id}));
  EXPECT_EQ(f.model.currentPlace(DragItem{DragItem::Tab{a->id}}), (DropPlace{DropPlace::InFolder{folder, 1}}));
}

TEST(SidebarRows, DropPlacesLeaveTheDraggedItemOut) {
  ModelFixture f;
  auto a = f.addLoaded("A", "https://a.example/");
  auto b = f.add("A");
  const auto targets = f.model.dropPlaces(DragItem{DragItem::Tab{a->id}});
  EXPECT_FALSE(targets.empty());
  for (const auto& target : targets) {
    // Rows that are not tabs give null here and are passed over.
    if (const auto* row = std::get_if<velmora_interface::DragRow::Tab>(&target.row.value)) {
      EXPECT_NE(row->id, a->id);
    }
  }
  (void)b;
}

// Refused are a file address, a tab without an address, the history page and a tab that is a
// pinned copy already.
TEST(PinnedCopies, CanPinOnlyListTabsWithAWebAddress) {
  ModelFixture f;
  auto web = f.addLoaded("A", "https://a.example/");
  auto file = f.addLoaded("A", "file:///tmp/x.txt");
  auto blank = f.add("A");
  auto history = f.model.showHistory();
  auto copy = f.model.makeTab();
  f.model.setPinnedCopies({copy});
  EXPECT_TRUE(f.model.canPin(web->id));
  EXPECT_FALSE(f.model.canPin(file->id));
  EXPECT_FALSE(f.model.canPin(blank->id));
  EXPECT_FALSE(f.model.canPin(history->id));
  EXPECT_FALSE(f.model.canPin(copy->id));
}

}  // namespace
}  // namespace velmora::browser
