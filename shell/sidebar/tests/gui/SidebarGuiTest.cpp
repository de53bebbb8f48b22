#include <gdk/gdkkeysyms.h>
#include <gtkmm/adjustment.h>

#include "shell/kit/ChildPlacement.hpp"
#include "shell/kit/LabelStyle.hpp"
#include "shell/sidebar/SidebarMenus.hpp"
#include "shell/sidebar/SidebarRows.hpp"
#include "shell/sidebar/tests/gui/SidebarFixture.hpp"
#include "tests/support/WindowSizings.hpp"

namespace velmora::sidebar {
namespace {

using namespace std::chrono_literals;
using browser::DragItem;
using browser::DropPlace;
using browser::Tab;
using browser::TabRef;

// Rows, drags, menus and renames of a sidebar over a real model.
class SidebarGuiTest : public testing::SidebarFixture {
 protected:
  kit::Rect rowIn(Gtk::Widget& row, Gtk::Widget& in) { return *kit::boundsIn(row, in); }
};

TEST_F(SidebarGuiTest, ChildAllocationsEqualTheComputedFrames) {
  auto p1 = Tab::resting(*counters, "https://p1.example/", "Pinned one");
  auto p2 = Tab::resting(*counters, "https://p2.example/", "Pinned two");
  model.setPinnedCopies({p1, p2});
  const auto a = add("alpha");
  add("beta");
  add("gamma");
  model.setActiveTab(a->id);
  open();
  ListDocument& document = list().document();
  const ListLayout layout = document.currentLayout();
  EXPECT_EQ(document.get_width(), 264 - 1);
  int checked = 0;
  for (SidebarRowView* row : document.allRows()) {
    const auto frame = layout.frameOf(ListDocument::keyOf(*row));
    ASSERT_TRUE(frame);
    EXPECT_EQ(rowIn(*row, document), *frame);
    ++checked;
  }
  EXPECT_EQ(checked, 6);
  // The layout's numbers at this width: the header at 96, the first list row at 126.
  EXPECT_EQ(layout.headerY, 96);
  EXPECT_EQ(rowIn(*list().tabRow(a->id), document).y, 126);
  EXPECT_EQ(rowIn(sidebar->nestHeader(), document).y, 96);
  int minimum = 0, natural = 0, b1 = 0, b2 = 0;
  document.measure(Gtk::Orientation::VERTICAL, document.get_width(), minimum, natural, b1, b2);
  EXPECT_EQ(natural, static_cast<int>(layout.bottom + kDocumentFoot));
}

TEST_F(SidebarGuiTest, ClickingARowShowsItsTabAndClosingReportsIt) {
  add("alpha");
  const auto b = add("beta");
  open();
  std::vector<browser::TabId> selected;
  sidebar->onSelectTab = [&](browser::TabId id) {
    selected.push_back(id);
    model.selectTab(id);
  };
  TabRowView& row = *list().tabRow(b->id);
  testsupport::moveTo(row, 60, 15);
  testsupport::pressButton();
  testsupport::releaseButton();
  ASSERT_EQ(selected, std::vector<browser::TabId>{b->id});
  // The model's change reaches the row by observation: it becomes the active row.
  ASSERT_TRUE(testsupport::spinUntil([&] { return row.isActive(); }));
  EXPECT_EQ(row.title().get_name(), "sidebar.activeTabTitle");
  // The close button of the active row reports its own tab.
  std::vector<browser::TabId> closed;
  sidebar->onCloseTab = [&](browser::TabId id) { closed.push_back(id); };
  testsupport::moveTo(row.closeButton(), 11, 11);
  testsupport::pressButton();
  testsupport::releaseButton();
  EXPECT_EQ(closed, std::vector<browser::TabId>{b->id});
}

TEST_F(SidebarGuiTest, ADraggedTabMovesIntoAFolder) {
  const auto folder = model.newFolder(std::nullopt);
  add("alpha");
  const auto b = add("beta");
  open();
  std::vector<DropPlace> drops;
  sidebar->onDrop = [&](const DragItem& item, const DropPlace& place) {
    drops.push_back(place);
    model.moveItem(item, place);
  };
  FolderRowView& folderRow = *list().folderRow(folder);
  testsupport::dragFromTo(*list().tabRow(b->id), 60, 15, folderRow, 60, 24);
  ASSERT_EQ(drops.size(), 1U);
  EXPECT_EQ(drops[0], (DropPlace{DropPlace::InFolder{folder, 0}}));
  ASSERT_TRUE(testsupport::spinUntil([&] { return !list().isDragging(); }));
  const auto inFolder = model.folder(folder);
  ASSERT_TRUE(inFolder);
  ASSERT_EQ(inFolder->tabs.size(), 1U);
  EXPECT_EQ(inFolder->tabs[0]->id, b->id);
  // The row shows again, indented under the folder.
  TabRowView* moved = list().tabRow(b->id);
  ASSERT_NE(moved, nullptr);
  EXPECT_FALSE(moved->isLeftOut());
  EXPECT_EQ(rowIn(*moved, list().document()).x, kIndentX);
}

TEST_F(SidebarGuiTest, EscapeReleaseOutsideAndANestChangeCancelADrag) {
  const auto a = add("alpha");
  add("beta");
  add("gamma");
  open();
  int drops = 0;
  sidebar->onDrop = [&](const DragItem&, const DropPlace&) { ++drops; };
  TabRowView& row = *list().tabRow(a->id);
  const auto start = rowIn(row, list().document());

  // Escape while dragging.
  testsupport::moveTo(row, 60, 15);
  testsupport::pressButton();
  testsupport::moveTo(row, 60, 30);
  testsupport::moveTo(row, 60, 70);
  ASSERT_TRUE(list().isDragging());
  EXPECT_TRUE(row.isLeftOut());
  testsupport::typeKey(GDK_KEY_Escape);
  EXPECT_FALSE(list().isDragging());
  testsupport::releaseButton();
  EXPECT_EQ(drops, 0);
  EXPECT_FALSE(row.isLeftOut());
  settle();
  EXPECT_EQ(rowIn(row, list().document()), start);

  // Released outside the list (over the address strip at the top).
  testsupport::moveTo(row, 60, 15);
  testsupport::pressButton();
  testsupport::moveTo(row, 60, 40);
  testsupport::moveTo(sidebar->view(), 60, 10);
  testsupport::releaseButton();
  EXPECT_EQ(drops, 0);
  EXPECT_FALSE(list().isDragging());

  // The window shows another Nest while the row is dragged.
  testsupport::moveTo(row, 60, 15);
  testsupport::pressButton();
  testsupport::moveTo(row, 60, 45);
  ASSERT_TRUE(list().dragTracks());
  model.switchNest("B");
  ASSERT_TRUE(testsupport::spinUntil([&] { return !list().isDragging(); }));
  testsupport::releaseButton();
  EXPECT_EQ(drops, 0);
  EXPECT_EQ(list().emptyHeading().get_text(), "No tabs in Work");
}

TEST_F(SidebarGuiTest, AWheelScrollDuringADragMovesThePlaceholderAndTheReleaseDropsThere) {
  std::vector<TabRef> tabs;
  for (int i = 0; i < 30; ++i) tabs.push_back(add("tab" + std::to_string(i)));
  open(400);
  std::vector<DropPlace> drops;
  sidebar->onDrop = [&](const DragItem&, const DropPlace& place) { drops.push_back(place); };
  // Points of the sidebar, which stays where it is while the row is lifted.
  Gtk::Widget& view = sidebar->view();
  const auto row = rowIn(*list().tabRow(tabs[1]->id), view);
  testsupport::moveTo(view, 60, row.y + 15);
  testsupport::pressButton();
  // The button goes up whatever happens below, so no later test starts with it held.
  std::shared_ptr<void> release(nullptr, [&](void*) {
    if (list().dragTracks()) testsupport::releaseButton();
  });
  testsupport::moveTo(view, 60, row.y + 30);
  testsupport::moveTo(view, 60, row.y + 45);
  ASSERT_TRUE(list().dragTracks());
  settle();
  const auto before = list().dragSession()->place();
  auto adjustment = list().scroller().get_vadjustment();
  ASSERT_EQ(adjustment->get_value(), 0);

  // The wheel turns under a pointer that does not move.
  for (int notch = 0; notch < 3; ++notch) {
    testsupport::pressButton(5);
    testsupport::releaseButton(5);
  }
  ASSERT_TRUE(testsupport::spinUntil([&] { return adjustment->get_value() > 100; }));
  settle();
  ASSERT_TRUE(list().dragTracks());
  const auto after = list().dragSession()->place();
  EXPECT_NE(after, before);
  testsupport::releaseButton();
  ASSERT_EQ(drops.size(), 1U);
  EXPECT_EQ(std::optional<DropPlace>(drops[0]), after);
}

TEST_F(SidebarGuiTest, TheTabMenuActsOnItsOwnTab) {
  add("alpha");
  const auto b = add("beta");
  open();
  std::vector<browser::TabId> closed;
  sidebar->menuHandlers().closeTab = [&](std::uint64_t id) { closed.push_back(id); };
  sidebar->makeTabMenu = [&](browser::TabId id) { return tabMenu(id, std::nullopt, {}, {}); };
  TabRowView& row = *list().tabRow(b->id);
  testsupport::moveTo(row, 60, 15);
  testsupport::pressButton(3);
  testsupport::releaseButton(3);
  // The click comes through the display: the item is activated once its menu shows.
  ASSERT_TRUE(testsupport::spinUntil([&] { return row.openMenu() != nullptr; })) << "no menu on the row";
  const Gtk::PopoverMenu* menu = row.openMenu();
  // "Close tab" as the menu names it, activated from the row as the menu would.
  const auto model = menu->get_menu_model();
  const auto section = model->get_item_link(2, Gio::MenuModel::Link::SECTION);
  const auto action = Glib::VariantBase::cast_dynamic<Glib::Variant<Glib::ustring>>(
                          section->get_item_attribute(0, Gio::MenuModel::Attribute::ACTION, Glib::VariantType("s")))
                          .get();
  const auto target = section->get_item_attribute(0, Gio::MenuModel::Attribute::TARGET, Glib::VariantType("t"));
  EXPECT_TRUE(
      gtk_widget_activate_action_variant(GTK_WIDGET(row.gobj()), action.c_str(), const_cast<GVariant*>(target.gobj())));
  EXPECT_EQ(closed, std::vector<browser::TabId>{b->id});
  testsupport::typeKey(GDK_KEY_Escape);
}

// The row's menu opens when the secondary button comes up, so the release never lands on a menu that
// did not see its press (it then ignored the item chosen next).
TEST_F(SidebarGuiTest, TheRowMenuOpensWhenTheSecondaryButtonComesUp) {
  add("alpha");
  const auto b = add("beta");
  open();
  sidebar->makeTabMenu = [&](browser::TabId id) { return tabMenu(id, std::nullopt, {}, {}); };
  TabRowView& row = *list().tabRow(b->id);
  testsupport::moveTo(row, 60, 15);
  testsupport::pressButton(3);
  testsupport::spinFor(100ms);
  EXPECT_EQ(row.openMenu(), nullptr);
  testsupport::releaseButton(3);
  EXPECT_TRUE(testsupport::spinUntil([&] { return row.openMenu() != nullptr; }));
  testsupport::typeKey(GDK_KEY_Escape);
}

TEST_F(SidebarGuiTest, AccessibleRolesAndLabels) {
  model.setPinnedCopies({Tab::resting(*counters, "https://p.example/", "Pin")});
  const auto folder = model.newFolder(std::nullopt);
  const auto a = add("alpha");
  open();
  const auto check = [](Gtk::Widget& widget, GtkAccessibleRole role, const char* label) {
    EXPECT_TRUE(gtk_test_accessible_has_role(GTK_ACCESSIBLE(widget.gobj()), role));
    char* wrong =
        gtk_test_accessible_check_property(GTK_ACCESSIBLE(widget.gobj()), GTK_ACCESSIBLE_PROPERTY_LABEL, label);
    EXPECT_EQ(wrong, nullptr) << label << " was " << (wrong ? wrong : "");
    g_free(wrong);
  };
  // A resting tab reads its title and its figure.
  check(*list().tabRow(a->id), GTK_ACCESSIBLE_ROLE_BUTTON, "alpha, resting");
  check(*list().folderRow(folder), GTK_ACCESSIBLE_ROLE_BUTTON, "New folder");
  char* expanded = gtk_test_accessible_check_state(GTK_ACCESSIBLE(list().folderRow(folder)->gobj()),
                                                   GTK_ACCESSIBLE_STATE_EXPANDED, TRUE);
  EXPECT_EQ(expanded, nullptr);
  g_free(expanded);
  check(list().document().pinnedSection(), GTK_ACCESSIBLE_ROLE_GROUP, "Pinned tabs");
  check(list().newTabRow(), GTK_ACCESSIBLE_ROLE_BUTTON, "New tab");
  check(sidebar->nestHeader(), GTK_ACCESSIBLE_ROLE_BUTTON, "Home");
  EXPECT_EQ(list().newTabRow().get_name(), "sidebar.newTab");
  EXPECT_EQ(list().document().pinnedSection().get_name(), "sidebar.pinned");
}

TEST_F(SidebarGuiTest, OneRedrawPerBurstAndTheEmptyState) {
  const auto a = add("alpha");
  const auto b = add("beta");
  open();
  const unsigned before = sidebar->listDraws();
  browser::PageState page = a->page.peek();
  page.title = "Changed";
  a->page.set(page);
  b->restState.set(browser::RestState::awake);
  EXPECT_TRUE(testsupport::spinUntil([&] { return sidebar->listDraws() > before; }));
  settle();
  EXPECT_EQ(sidebar->listDraws(), before + 1);
  EXPECT_EQ(list().tabRow(a->id)->title().get_text(), "Changed");
  EXPECT_FALSE(list().tabRow(b->id)->hasFigure());

  // A Nest without tabs shows its empty state under the header, then the New tab row.
  model.switchNest("B");
  ASSERT_TRUE(testsupport::spinUntil([&] { return list().tabRow(a->id) == nullptr; }));
  settle();
  EXPECT_EQ(list().emptyHeading().get_text(), "No tabs in Work");
  const ListLayout layout = list().document().currentLayout();
  EXPECT_TRUE(layout.showsEmptyState);
  EXPECT_EQ(sidebar->drawnNest(), "B");
}

// The list is shown again whenever any tab's figure changes, which an open page's does every few
// seconds: rows whose content stayed the same must cost no layout and no frame.
TEST_F(SidebarGuiTest, ShowingTheSameRowsAgainLaysNothingOutAndDrawsNoFrame) {
  const auto a = add("alpha");
  add("beta");
  model.newFolder(std::nullopt);
  model.setActiveTab(a->id);
  open();
  auto clock = window->get_frame_clock();
  ASSERT_TRUE(clock);
  int laidOut = 0, painted = 0;
  auto layouts = clock->signal_layout().connect([&] { ++laidOut; });
  auto paints = clock->signal_paint().connect([&] { ++painted; });
  settle();
  laidOut = painted = 0;
  for (int again = 0; again < 5; ++again) {
    list().show(listRowInputs(model.rows(), browser::MemoryFigures::hidden), model.activeTabID(), "No tabs in Home");
    testsupport::spinFor(40ms);
  }
  settle();
  EXPECT_EQ(laidOut, 0);
  EXPECT_EQ(painted, 0);
  layouts.disconnect();
  paints.disconnect();
}

// An open tab's figure changes every few seconds. One of the same width is drawn in its place: laying
// the window out again asks the desktop for the screen's work area and the window's place each time.
TEST_F(SidebarGuiTest, AFigureOfTheSameWidthIsDrawnWithoutLayingOutTheWindow) {
  figuresShown = true;
  const auto a = add("alpha");
  add("beta");
  a->restState.set(browser::RestState::awake);
  a->memoryFigure.set("95 MB");
  open();
  TabRowView& row = *list().tabRow(a->id);
  ASSERT_EQ(row.figure().text(), "95 MB");
  auto surface = window->get_surface();
  ASSERT_TRUE(surface);
  testsupport::WindowSizings sized(surface);
  const auto showsFigure = [&](const std::string& figure) {
    a->memoryFigure.set(figure);
    EXPECT_TRUE(testsupport::spinUntil([&] { return list().tabRow(a->id)->figure().text() == figure; }));
    settle();
  };

  showsFigure("96 MB");
  EXPECT_EQ(sized.count(), 0);
  const double figureStart = row.figure().get_allocation().get_x();
  showsFigure("105 MB");
  EXPECT_GE(sized.count(), 1);
  EXPECT_LT(row.figure().get_allocation().get_x(), figureStart);
}

TEST_F(SidebarGuiTest, RenamingAFolderAnswersTheTypedName) {
  const auto folder = model.newFolder(std::nullopt);
  open();
  std::vector<std::optional<std::string>> answers;
  ASSERT_TRUE(sidebar->renameFolder(folder, [&](std::optional<std::string> name) { answers.push_back(name); }));
  FolderRowView& row = *list().folderRow(folder);
  ASSERT_TRUE(row.isRenaming());
  EXPECT_FALSE(row.allowsDrag());
  row.field()->set_text("Reading_list");
  testsupport::typeKey(GDK_KEY_Return);
  ASSERT_EQ(answers.size(), 1U);
  EXPECT_EQ(answers[0], "Reading_list");
  EXPECT_FALSE(row.isRenaming());
  // Escape answers none; a second rename while one runs is ignored.
  ASSERT_TRUE(sidebar->renameFolder(folder, [&](std::optional<std::string> name) { answers.push_back(name); }));
  row.beginRename([&](std::optional<std::string>) { answers.push_back("never"); });
  testsupport::typeKey(GDK_KEY_Escape);
  ASSERT_EQ(answers.size(), 2U);
  EXPECT_EQ(answers[1], std::nullopt);
  EXPECT_FALSE(sidebar->renameFolder(9999, [](std::optional<std::string>) {}));
}

TEST_F(SidebarGuiTest, ATabThatRestsOnScreenFadesItsTitleAndTileUnlessAnimationsAreOff) {
  const auto a = add("alpha");
  a->restState.set(browser::RestState::awake);
  open();
  TabRowView& row = *list().tabRow(a->id);
  ASSERT_FALSE(row.isResting());
  setAnimations(true);
  a->restState.set(browser::RestState::resting);
  ASSERT_TRUE(testsupport::spinUntil([&] { return row.isResting(); }));
  EXPECT_TRUE(row.isFading());
  EXPECT_LT(row.title().get_opacity(), 1);
  EXPECT_TRUE(testsupport::spinUntil([&] { return !row.isFading(); }));
  EXPECT_EQ(row.title().get_opacity(), 1);
  EXPECT_EQ(row.tile().get_opacity(), 1);
  EXPECT_TRUE(row.title().has_css_class(kit::tokenClass(kit::ColorToken::inkMuted)));
  EXPECT_TRUE(row.tile().isHollow());
  // With the desktop's animations off the change is immediate.
  setAnimations(false);
  a->restState.set(browser::RestState::awake);
  ASSERT_TRUE(testsupport::spinUntil([&] { return !row.isResting(); }));
  EXPECT_FALSE(row.isFading());
  EXPECT_TRUE(row.title().has_css_class(kit::tokenClass(kit::ColorToken::ink)));
}

}  // namespace
}  // namespace velmora::sidebar

namespace velmora::sidebar {
namespace {

using namespace std::chrono_literals;

class SidebarPartsTest : public testing::SidebarFixture {};

TEST_F(SidebarPartsTest, RemovingTheDraggedRowCancelsTheDrag) {
  add("alpha");
  const auto b = add("beta");
  add("gamma");
  open();
  int drops = 0;
  sidebar->onDrop = [&](const browser::DragItem&, const browser::DropPlace&) { ++drops; };
  TabRowView& row = *list().tabRow(b->id);
  testsupport::moveTo(row, 60, 15);
  testsupport::pressButton();
  testsupport::moveTo(row, 60, 40);
  ASSERT_TRUE(list().dragTracks());
  model.closeTab(b->id, browser::WakeNext::no);
  ASSERT_TRUE(testsupport::spinUntil([&] { return !list().isDragging(); }));
  testsupport::releaseButton();
  EXPECT_EQ(drops, 0);
  EXPECT_EQ(list().tabRow(b->id), nullptr);
  EXPECT_EQ(list().document().rows().size(), 2U);
}

// The list scrolling under a pointer that does not move (no motion event follows): the placeholder
// follows the place now under the pointer, and a release there drops at that place.
TEST_F(SidebarPartsTest, AListScrolledUnderAStillDragMovesThePlaceholder) {
  std::vector<browser::TabRef> tabs;
  for (int i = 0; i < 30; ++i) tabs.push_back(add("tab" + std::to_string(i)));
  open(400);
  std::vector<browser::DropPlace> drops;
  sidebar->onDrop = [&](const browser::DragItem&, const browser::DropPlace& place) { drops.push_back(place); };
  TabRowView& row = *list().tabRow(tabs[1]->id);
  const auto frame = *boundsIn(row, *window);
  const Point start{frame.x + 60, frame.y + 15};
  list().startDrag({RowItem::Kind::tab, tabs[1]->id}, row, start);
  const Point still{start.x, start.y + 30};
  list().dragMoved(still);
  ASSERT_TRUE(list().dragTracks());
  const auto before = list().dragSession()->place();

  list().scrollList(200);
  ASSERT_EQ(list().scroller().get_vadjustment()->get_value(), 200);
  const auto after = list().dragSession()->place();
  EXPECT_NE(after, before);
  list().dragReleased(still);
  ASSERT_EQ(drops.size(), 1U);
  EXPECT_EQ(std::optional<browser::DropPlace>(drops[0]), after);
}

TEST_F(SidebarPartsTest, ClicksWhileRenamingAFolder) {
  const auto folder = model.newFolder(std::nullopt);
  open();
  int toggles = 0;
  sidebar->onToggleFolder = [&](browser::FolderId) { ++toggles; };
  std::vector<std::optional<std::string>> answers;
  ASSERT_TRUE(sidebar->renameFolder(folder, [&](std::optional<std::string> name) { answers.push_back(name); }));
  FolderRowView& row = *list().folderRow(folder);
  row.field()->set_text("Typed");
  settle();
  // Inside the field: editing goes on.
  testsupport::moveTo(*row.field(), 10, row.field()->get_height() / 2.0);
  testsupport::pressButton();
  testsupport::releaseButton();
  EXPECT_TRUE(row.isRenaming());
  // Elsewhere on the folder row: the rename ends with the typed text, and the folder stays as it was.
  testsupport::moveTo(row, 12, 15);
  testsupport::pressButton();
  testsupport::releaseButton();
  EXPECT_FALSE(row.isRenaming());
  ASSERT_EQ(answers.size(), 1U);
  EXPECT_EQ(answers[0], "Typed");
  EXPECT_EQ(toggles, 0);
  // With the rename over, a click opens or closes the folder again.
  testsupport::moveTo(row, 12, 15);
  testsupport::pressButton();
  testsupport::releaseButton();
  EXPECT_EQ(toggles, 1);
}

TEST_F(SidebarPartsTest, WithMotionTheDropWaitsForTheLanding) {
  setAnimations(true);
  const auto folder = model.newFolder(std::nullopt);
  add("alpha");
  const auto b = add("beta");
  open();
  int drops = 0;
  sidebar->onDrop = [&](const browser::DragItem& item, const browser::DropPlace& place) {
    ++drops;
    model.moveItem(item, place);
  };
  testsupport::moveTo(*list().tabRow(b->id), 60, 15);
  testsupport::pressButton();
  testsupport::moveTo(*list().tabRow(b->id), 60, 30);
  testsupport::moveTo(*list().folderRow(folder), 60, 24);
  const auto lifted = [&] { return list().liftedRow() ? kit::boundsIn(*list().liftedRow(), list()) : std::nullopt; };
  ASSERT_TRUE(lifted());
  // The rows that made room slid there and now stand where the layout puts them.
  testsupport::spinFor(300ms);
  const ListLayout layout = list().document().currentLayout();
  for (const auto& [key, rect] : layout.frames) {
    EXPECT_EQ(*kit::boundsIn(ListDocument::viewOf(key), list().document()), rect);
  }
  testsupport::releaseButton();
  // The lifted row ends on the placeholder, and only then is the drop handed on.
  ASSERT_TRUE(testsupport::spinUntil([&] { return drops == 1; }));
  ASSERT_TRUE(testsupport::spinUntil([&] { return !list().isDragging(); }));
  EXPECT_EQ(model.folder(folder)->tabs.size(), 1U);
  setAnimations(false);
}

TEST_F(SidebarPartsTest, TheActiveRowScrollsIntoViewOncePerChange) {
  std::vector<browser::TabRef> tabs;
  for (int i = 0; i < 40; ++i) tabs.push_back(add("tab" + std::to_string(i)));
  open(400);
  auto adjustment = list().scroller().get_vadjustment();
  EXPECT_EQ(adjustment->get_value(), 0);
  model.setActiveTab(tabs[35]->id);
  ASSERT_TRUE(testsupport::spinUntil([&] { return adjustment->get_value() > 0; }));
  settle();
  const auto row = *kit::boundsIn(*list().tabRow(tabs[35]->id), list().scroller());
  EXPECT_GE(row.y, 0);
  EXPECT_LE(row.y + row.height, list().scroller().get_height());
  // Scrolled away, the same active tab does not pull the list back on the next update.
  adjustment->set_value(0);
  tabs[3]->restState.set(browser::RestState::awake);
  settle();
  EXPECT_EQ(adjustment->get_value(), 0);
  // After the active tab went, the same tab scrolls into view again when it comes back.
  model.setActiveTab(std::nullopt);
  settle();
  model.setActiveTab(tabs[35]->id);
  ASSERT_TRUE(testsupport::spinUntil([&] { return adjustment->get_value() > 0; }));
}

class FakeDownloads : public DownloadsSlot {
 public:
  base::Observable<bool> has{false};
  Gtk::Label label{"Downloads"};
  std::vector<bool> updates;
  bool hasDownloads() const override { return has.get(); }
  Gtk::Widget& row() override { return label; }
  void update(bool panelOpen) override { updates.push_back(panelOpen); }
};

class FakeMeter : public MeterSlot {
 public:
  base::Observable<bool> offer{false};
  Gtk::Label meterView{"Meter"};
  Gtk::Label offerView{"Rest 2 tabs"};
  int updates = 0;
  Gtk::Widget& meter() override { return meterView; }
  Gtk::Widget& offerRow() override { return offerView; }
  bool showsOffer() const override { return offer.get(); }
  void update() override { ++updates; }
};

TEST_F(SidebarPartsTest, DownloadsRowAndMeterFollowTheirOwnModels) {
  add("alpha");
  FakeDownloads downloads;
  FakeMeter meter;
  open(600, [&](SidebarViewController& s) {
    s.setDownloads(&downloads);
    s.setMeter(&meter);
  });
  SidebarView& view = sidebar->view();
  const double listBottom = [&] {
    const auto f = view.frames();
    return f.list.y + f.list.height;
  }();
  EXPECT_EQ(listBottom, view.frames().meter.y);
  EXPECT_EQ(downloads.label.get_parent(), nullptr);
  const unsigned draws = sidebar->listDraws();

  // The first download shows the row 4 above the meter; the list gives up its place.
  downloads.has.set(true);
  ASSERT_TRUE(testsupport::spinUntil([&] { return downloads.label.get_parent() == &view; }));
  settle();
  const auto f = view.frames();
  EXPECT_EQ(f.downloadsRow.y + f.downloadsRow.height, f.meter.y - 4);
  EXPECT_EQ(f.list.y + f.list.height, f.downloadsRow.y);
  sidebar->setDownloadsPanelOpen(true);
  sidebar->setDownloadsPanelOpen(true);
  EXPECT_EQ(downloads.updates, (std::vector<bool>{false, true}));

  // An offer lifts the meter above the offer row.
  const double meterY = f.meter.y;
  meter.offer.set(true);
  ASSERT_TRUE(testsupport::spinUntil([&] { return view.frames().meter.y < meterY; }));
  EXPECT_EQ(view.frames().meter.y + view.frames().meter.height, view.frames().offerRow.y - 4);

  // The last download cleared: the row goes and the list reaches the meter again.
  downloads.has.set(false);
  ASSERT_TRUE(testsupport::spinUntil([&] { return downloads.label.get_parent() == nullptr; }));
  EXPECT_EQ(view.frames().list.y + view.frames().list.height, view.frames().meter.y);
  EXPECT_EQ(sidebar->listDraws(), draws);
  sidebar->setDownloads(nullptr);
  sidebar->setMeter(nullptr);
}

}  // namespace
}  // namespace velmora::sidebar
