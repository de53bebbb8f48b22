#include <giomm/simpleactiongroup.h>
#include <gtest/gtest.h>
#include <gtkmm/adjustment.h>
#include <gtkmm/box.h>
#include <gtkmm/entry.h>
#include <gtkmm/label.h>
#include <gtkmm/overlay.h>
#include <gtkmm/window.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>

#include "shell/nests/tests/NestsFakes.hpp"
#include "shell/nests/views/NestSwitcherView.hpp"
#include "shell/nests/views/NestsForSidebar.hpp"
#include "shell/nests/views/NestsInWindow.hpp"
#include "shell/nests/views/NewNestPanel.hpp"
#include "shell/sidebar/SidebarViewController.hpp"
#include "shell/storage/tests/ToldFailures.hpp"
#include "tests/support/Display.hpp"
#include "tests/support/MainLoop.hpp"
#include "tests/support/RealInput.hpp"

namespace velmora::nests {
namespace {

using fakes::nestOn;
using namespace std::chrono_literals;

// One browser window on the test display as far as Nests reach it: a sidebar over a real window
// model, a stand-in for the page that takes the keyboard, the panel host over both and the window's
// Nest side, all over a Nest list loaded from a scriptable store.
class NestsInWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testsupport::ensureGtk()) GTEST_SKIP() << "no display";
    storage.loadAnswer = NestsLoad{{nestOn("A", "Home"), nestOn("B", "Work", 3)}, false};
    base::runUntilDone(nests.load());
    homeTab = add("home", "A");
    workTab = add("work", "B");

    rowBox = std::make_unique<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 0);
    pageEntry = std::make_unique<Gtk::Entry>();
    overlayBox = std::make_unique<Gtk::Overlay>();
    Gtk::Box& row = *rowBox;
    Gtk::Entry& page = *pageEntry;
    Gtk::Overlay& overlay = *overlayBox;
    sidebar = std::make_unique<sidebar::SidebarViewController>(
        model, sidebarNests, [] { return false; }, sidebar::SidebarViewController::Options{});
    // The window gives the sidebar its width; here a fixed one does.
    sidebar->view().set_size_request(264, -1);
    page.set_hexpand(true);
    page.set_name("page");
    row.append(sidebar->view());
    row.append(page);
    overlay.set_child(row);
    window = std::make_unique<Gtk::Window>();
    window->set_default_size(900, 600);
    window->set_child(overlay);
    host = std::make_unique<NestPanelHost>(overlay);
    NestsInWindow::Hooks hooks;
    hooks.showActivePage = [] {};
    hooks.closeOtherPanels = [] {};
    hooks.windowModels = [this] { return std::vector<const browser::BrowserModel*>{&model}; };
    hooks.tabBytes = [](browser::TabId) { return std::optional<std::uint64_t>(); };
    hooks.forgetClosedTab = [](browser::TabId) {};
    hooks.nestHeader = [this] { return static_cast<Gtk::Widget*>(&sidebar->nestHeader()); };
    hooks.focusPage = [this] { pageEntry->grab_focus(); };
    hooks.setHeaderOpen = [this](bool open) { sidebar->nestHeader().setOpen(open); };
    hooks.revealNestHeader = [this] {
      NestsInWindow::scrollIntoView(sidebar->tabList().scroller(), sidebar->nestHeader());
    };
    side = std::make_unique<NestsInWindow>(model, nests, *host, *window, kit::Shape::rounded, hooks);
    actions = Gio::SimpleActionGroup::create();
    side->installActions(*actions);
    window->insert_action_group("win", actions);
    sidebar->onToggleSwitcher = [this](bool) { side->toggleSwitcher(); };
    window->present();
    ASSERT_TRUE(testsupport::focusWindow(*window));
    page.grab_focus();
    settle();
    storage.calls.clear();
  }
  void TearDown() override {
    if (!window) return;
    side.reset();
    host.reset();
    window->unset_child();
    window->destroy();
    overlayBox.reset();
    rowBox.reset();
    sidebar.reset();
    testsupport::spinFor(20ms);
  }

  browser::TabRef add(const std::string& title, const std::string& nest) {
    browser::TabRef tab = browser::Tab::resting(*counters, "https://" + title + ".example/", title);
    model.appendTab(nest, tab);
    return tab;
  }
  void settle() { testsupport::spinFor(80ms); }
  bool shows(const browser::TabRef& tab) {
    const sidebar::TabRowView* row = sidebar->tabList().tabRow(tab->id);
    return row != nullptr && row->get_mapped();
  }
  Gtk::Entry& page() { return *pageEntry; }
  // An entry takes the keyboard in its inner text view.
  bool hasKeyboard(Gtk::Widget& widget) {
    Gtk::Widget* focus = window->get_focus();
    return focus != nullptr && (focus == &widget || focus->is_ancestor(widget));
  }
  std::string headerName() { return sidebar->nestHeader().label().get_text(); }
  void type(const std::string& text) {
    for (char c : text) testsupport::typeKey(static_cast<unsigned>(c));
  }

  testsupport::TemporaryFolder folder;
  settings::Settings defaults{folder.path() / "settings.ini"};
  fakes::FakeNestStorage storage;
  fakes::FakeLoginStores stores;
  velmora::testing::ToldFailures told;
  Nests nests{storage, told.trouble, stores, defaults, [] { return StorageDate{}; }};
  NestsForSidebar sidebarNests{nests};
  std::shared_ptr<browser::TabCounters> counters = std::make_shared<browser::TabCounters>();
  browser::BrowserModel model{counters, "A"};
  browser::TabRef homeTab, workTab;
  std::unique_ptr<sidebar::SidebarViewController> sidebar;
  // Widgets are made once GTK runs.
  std::unique_ptr<Gtk::Box> rowBox;
  std::unique_ptr<Gtk::Entry> pageEntry;
  std::unique_ptr<Gtk::Overlay> overlayBox;
  std::unique_ptr<Gtk::Window> window;
  std::unique_ptr<NestPanelHost> host;
  std::unique_ptr<NestsInWindow> side;
  Glib::RefPtr<Gio::SimpleActionGroup> actions;
};

TEST_F(NestsInWindowTest, SwitchingNestsShowsTheirTabs) {
  EXPECT_EQ(headerName(), "Home");
  EXPECT_TRUE(shows(homeTab));
  EXPECT_FALSE(shows(workTab));

  // The Nests menu marks the Nest on screen: the action's state is its number.
  const auto state = [this] {
    auto action = actions->lookup_action("show-nest");
    return Glib::VariantBase::cast_dynamic<Glib::Variant<int>>(action->get_state_variant()).get();
  };
  EXPECT_EQ(state(), 1);
  // Alt+2 reaches the window as its "show-nest" action with the Nest's number.
  window->activate_action("win.show-nest", Glib::Variant<int>::create(2));
  settle();
  EXPECT_EQ(model.nestID(), "B");
  EXPECT_EQ(state(), 2);
  EXPECT_EQ(headerName(), "Work");
  EXPECT_TRUE(shows(workTab));
  EXPECT_FALSE(shows(homeTab));
  EXPECT_EQ(defaults.lastNest.peek(), "B");

  // A click on the Nest header opens the switcher under it with the keyboard in it; Up and Return
  // pick the Nest above the shown one.
  Gtk::Widget& header = sidebar->nestHeader();
  testsupport::moveTo(header, 10, 10);
  testsupport::pressButton();
  testsupport::releaseButton();
  ASSERT_TRUE(testsupport::spinUntil([&] { return dynamic_cast<NestSwitcherView*>(host->panel()) != nullptr; }));
  auto* switcher = dynamic_cast<NestSwitcherView*>(host->panel());
  EXPECT_EQ(switcher->selection(), 1);
  EXPECT_TRUE(sidebar->nestHeader().isOpen());
  settle();
  testsupport::typeKey(GDK_KEY_Up);
  testsupport::typeKey(GDK_KEY_Return);
  ASSERT_TRUE(testsupport::spinUntil([&] { return model.nestID() == "A"; }));
  settle();
  EXPECT_EQ(host->panel(), nullptr);
  EXPECT_FALSE(sidebar->nestHeader().isOpen());
  EXPECT_EQ(headerName(), "Home");
  EXPECT_TRUE(shows(homeTab));
}

TEST_F(NestsInWindowTest, TheNewNestPanelMakesANestTheSidebarShows) {
  storage.hold("addNest");
  storage.addAnswers.push_back(nestOn("C", "Travel", 9));
  window->activate_action("win.new-nest", Glib::VariantBase());
  ASSERT_TRUE(testsupport::spinUntil([&] { return dynamic_cast<NewNestPanel*>(host->panel()) != nullptr; }));
  auto* panel = dynamic_cast<NewNestPanel*>(host->panel());
  settle();
  EXPECT_TRUE(hasKeyboard(panel->nameField().entry()));
  EXPECT_FALSE(panel->createButton().is_sensitive());
  type("travel");
  ASSERT_TRUE(testsupport::spinUntil([&] { return panel->createButton().is_sensitive(); }));
  panel->separate().turnByUser();
  testsupport::typeKey(GDK_KEY_Return);
  ASSERT_TRUE(testsupport::spinUntil([&] { return storage.calls.size() == 1; }));
  EXPECT_EQ(storage.calls.back(), "addNest travel separate");
  // Pressed, Create Nest keeps its look but takes no second Return for the same name.
  EXPECT_FALSE(panel->createButton().is_sensitive());
  EXPECT_EQ(panel->createButton().get_opacity(), 1.0);
  testsupport::typeKey(GDK_KEY_Return);
  settle();
  EXPECT_EQ(storage.calls.size(), 1u);
  // While the store works, an edit of the name checks it again and enables Create Nest.
  type("s");
  ASSERT_TRUE(testsupport::spinUntil([&] { return panel->createButton().is_sensitive(); }));
  storage.open("addNest");
  ASSERT_TRUE(testsupport::spinUntil([&] { return model.nestID() == "C"; }));
  settle();
  EXPECT_EQ(storage.calls.size(), 1u);
  EXPECT_EQ(host->panel(), nullptr);
  EXPECT_EQ(headerName(), "Travel");
  EXPECT_EQ(nests.ids(), (std::vector<std::string>{"A", "B", "C"}));
}

// A Nest the store refuses (a full disk): the panel stays with the name as typed, says why in plain
// words and lets Create Nest be pressed again, which makes the Nest once the store takes it.
TEST_F(NestsInWindowTest, ANestTheStoreRefusesIsToldInItsPanelWhichStays) {
  storage.addAnswers.push_back(std::unexpected(StorageFailure::failed("SQLITE_FULL")));
  window->activate_action("win.new-nest", Glib::VariantBase());
  ASSERT_TRUE(testsupport::spinUntil([&] { return dynamic_cast<NewNestPanel*>(host->panel()) != nullptr; }));
  auto* panel = dynamic_cast<NewNestPanel*>(host->panel());
  settle();
  EXPECT_FALSE(panel->failureLine().get_visible());
  type("travel");
  ASSERT_TRUE(testsupport::spinUntil([&] { return panel->createButton().is_sensitive(); }));
  testsupport::typeKey(GDK_KEY_Return);
  ASSERT_TRUE(testsupport::spinUntil([&] { return panel->failureLine().get_visible(); }));
  settle();
  EXPECT_EQ(host->panel(), panel);
  EXPECT_EQ(panel->failureLine().get_text(),
            "Velmora couldn't add the Nest. The disk is full. Make some room on it, then try again.");
  EXPECT_EQ(panel->nameField().text(), "travel");
  EXPECT_TRUE(panel->createButton().is_sensitive());
  EXPECT_EQ(nests.ids(), (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(model.nestID(), "A");
  // The panel said it: no second notice on the window.
  EXPECT_TRUE(told.told.empty());

  storage.addAnswers.push_back(nestOn("C", "travel", 9));
  testsupport::typeKey(GDK_KEY_Return);
  ASSERT_TRUE(testsupport::spinUntil([&] { return model.nestID() == "C"; }));
  settle();
  EXPECT_EQ(host->panel(), nullptr);
  EXPECT_EQ(nests.ids(), (std::vector<std::string>{"A", "B", "C"}));
}

// Return acts as each panel's default button also when the keyboard has left the name field.
TEST_F(NestsInWindowTest, ReturnPressesThePanelsDefaultButtonOutsideTheNameField) {
  storage.addAnswers.push_back(nestOn("C", "travel", 9));
  side->showNestPanel(NestPanelKind::newNest);
  settle();
  auto* created = dynamic_cast<NewNestPanel*>(host->panel());
  ASSERT_NE(created, nullptr);
  type("travel");
  ASSERT_TRUE(testsupport::spinUntil([&] { return created->createButton().is_sensitive(); }));
  testsupport::typeKey(GDK_KEY_Tab);
  ASSERT_TRUE(testsupport::spinUntil([&] {
    return !hasKeyboard(created->nameField().entry()) && hasKeyboard(created->widget());
  })) << "Tab left the keyboard in the name field or took it out of the panel";
  testsupport::typeKey(GDK_KEY_Return);
  ASSERT_TRUE(testsupport::spinUntil([&] { return storage.calls.size() == 1; }));
  EXPECT_EQ(storage.calls.back(), "addNest travel shared");
  ASSERT_TRUE(testsupport::spinUntil([&] { return host->panel() == nullptr; }));

  window->activate_action("win.show-nest", Glib::Variant<int>::create(2));
  side->showNestPanel(NestPanelKind::settings);
  settle();
  auto* settings = dynamic_cast<NestSettingsPanel*>(host->panel());
  ASSERT_NE(settings, nullptr);
  settings->nameField().entry().set_text("Office");
  testsupport::typeKey(GDK_KEY_Tab);
  ASSERT_TRUE(testsupport::spinUntil([&] {
    return !hasKeyboard(settings->nameField().entry()) && hasKeyboard(settings->widget());
  })) << "Tab left the keyboard in the name field or took it out of the panel";
  testsupport::typeKey(GDK_KEY_Return);
  ASSERT_TRUE(testsupport::spinUntil([&] { return storage.calls.size() == 2; }));
  EXPECT_EQ(storage.calls.back(), "renameNest B Office");
}

TEST_F(NestsInWindowTest, EscapeClosesAPanelAndGivesTheKeyboardBack) {
  ASSERT_TRUE(hasKeyboard(page()));
  side->toggleSwitcher();
  settle();
  ASSERT_NE(host->panel(), nullptr);
  EXPECT_FALSE(hasKeyboard(page()));
  // From the switcher to the New Nest panel, then Escape: focus returns to where it was first.
  dynamic_cast<NestSwitcherView*>(host->panel())->pick(2);
  settle();
  ASSERT_NE(dynamic_cast<NewNestPanel*>(host->panel()), nullptr);
  // Escape with Shift or Ctrl is not the panel's, nor is another key.
  EXPECT_FALSE(host->handleKey(GDK_KEY_Escape, Gdk::ModifierType::SHIFT_MASK));
  EXPECT_FALSE(host->handleKey(GDK_KEY_Escape, Gdk::ModifierType::CONTROL_MASK));
  EXPECT_FALSE(host->handleKey(GDK_KEY_Return, Gdk::ModifierType{}));
  EXPECT_NE(host->panel(), nullptr);
  testsupport::typeKey(GDK_KEY_Escape);
  ASSERT_TRUE(testsupport::spinUntil([&] { return host->panel() == nullptr; }));
  EXPECT_TRUE(hasKeyboard(page()));
}

TEST_F(NestsInWindowTest, APanelClosesOnAClickElsewhere) {
  side->showNestPanel(NestPanelKind::settings);
  settle();
  ASSERT_NE(host->panel(), nullptr);
  testsupport::moveTo(page(), 200, 10);
  testsupport::pressButton();
  testsupport::releaseButton();
  ASSERT_TRUE(testsupport::spinUntil([&] { return host->panel() == nullptr; }));
  // The press reached the page, and the panel leaves the window once it has faded.
  EXPECT_TRUE(hasKeyboard(page()));
  auto overlayChildren = [this] {
    int count = 0;
    for (Gtk::Widget* child = overlayBox->get_first_child(); child != nullptr; child = child->get_next_sibling())
      ++count;
    return count;
  };
  EXPECT_TRUE(testsupport::spinUntil([&] { return overlayChildren() == 1; }));
}

TEST_F(NestsInWindowTest, TheDeleteDataRowHidesOnlyWhenTheLoginsAreGone) {
  storage.loginsAnswers.push_back(nestOn("B", "Work", std::nullopt, 3, true));
  base::runUntilDone(nests.save("B", "Work", NestLoginsChoice::shared));
  window->activate_action("win.show-nest", Glib::Variant<int>::create(2));
  side->showNestPanel(NestPanelKind::settings);
  settle();
  auto* panel = dynamic_cast<NestSettingsPanel*>(host->panel());
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->deleteDataShown());
  storage.forgetAnswers.push_back(std::unexpected(StorageFailure::closed()));
  side->deleteNestDataConfirmed("B");
  settle();
  EXPECT_TRUE(panel->deleteDataShown());
  side->deleteNestDataConfirmed("B");
  ASSERT_TRUE(testsupport::spinUntil([&] { return !panel->deleteDataShown(); }));
  EXPECT_EQ(host->panel(), panel);
}

TEST_F(NestsInWindowTest, DeletingTheShownNestShowsTheNextOne) {
  window->activate_action("win.show-nest", Glib::Variant<int>::create(2));
  settle();
  nests.windows = [this] { return std::vector<NestWindow*>{side.get()}; };
  storage.deleteAnswers.push_back(std::vector<Uuid>{fakes::uuid(3)});
  side->deleteNestConfirmed("B");
  ASSERT_TRUE(testsupport::spinUntil([&] { return model.nestID() == "A"; }));
  settle();
  EXPECT_EQ(nests.ids(), std::vector<std::string>{"A"});
  EXPECT_EQ(headerName(), "Home");
  EXPECT_EQ(model.list("B"), nullptr);
  EXPECT_EQ(stores.calls.back(), "remove 000000000003");
  EXPECT_TRUE(hasKeyboard(page()));
}

// A panel opens under the header: a list scrolled down comes back up so that the header shows.
TEST_F(NestsInWindowTest, APanelOpensWithTheHeaderScrolledIntoView) {
  for (int i = 0; i < 40; ++i) add("more" + std::to_string(i), "A");
  settle();
  Gtk::ScrolledWindow& scroller = sidebar->tabList().scroller();
  const auto adjustment = scroller.get_vadjustment();
  adjustment->set_value(adjustment->get_upper());
  settle();
  ASSERT_GT(adjustment->get_value(), 100);
  side->toggleSwitcher();
  settle();
  graphene_rect_t bounds;
  ASSERT_TRUE(gtk_widget_compute_bounds(sidebar->nestHeader().gobj(), GTK_WIDGET(scroller.gobj()), &bounds));
  EXPECT_GE(bounds.origin.y, 0);
  EXPECT_LE(bounds.origin.y + bounds.size.height, scroller.get_height());
}

// The question names the Nest, counts its tabs in every window and says its separate logins go; only
// its first button deletes, and Cancel is the default: a Return pressed by habit deletes nothing.
TEST_F(NestsInWindowTest, TheDeleteQuestionCountsTabsAndTellsOfLogins) {
  add("second", "B");
  nests.windows = [this] { return std::vector<NestWindow*>{side.get()}; };
  const auto question = [this] { return side->question(); };
  side->confirmDeleteNest("B");
  ASSERT_TRUE(testsupport::spinUntil([&] { return question() != nullptr; }));
  requests::AlertSheet* sheet = question();
  EXPECT_EQ(sheet->window().get_title(), "Delete the Nest \u201CWork\u201D?");
  std::vector<std::string> texts;
  const std::function<void(Gtk::Widget&)> collect = [&](Gtk::Widget& part) {
    if (auto* label = dynamic_cast<Gtk::Label*>(&part)) texts.push_back(label->get_text());
    for (Gtk::Widget* child = part.get_first_child(); child != nullptr; child = child->get_next_sibling())
      collect(*child);
  };
  collect(sheet->window());
  EXPECT_NE(std::find(texts.begin(), texts.end(),
                      "Its 2 tabs close in every window. Its logins, cookies and site data are deleted from this "
                      "computer."),
            texts.end());
  ASSERT_EQ(sheet->buttons().size(), 2u);
  EXPECT_EQ(sheet->buttons()[0]->get_label(), "Delete Nest");
  EXPECT_EQ(sheet->buttons()[1]->get_label(), "Cancel");
  EXPECT_EQ(sheet->window().get_default_widget(), sheet->buttons()[1]);
  sheet->buttons()[1]->activate();
  ASSERT_TRUE(testsupport::spinUntil([&] { return question() == nullptr; }));
  settle();
  EXPECT_EQ(nests.ids(), (std::vector<std::string>{"A", "B"}));

  side->confirmDeleteNest("B");
  ASSERT_TRUE(testsupport::spinUntil([&] { return question() != nullptr; }));
  question()->buttons()[0]->activate();
  ASSERT_TRUE(testsupport::spinUntil([&] { return nests.ids().size() == 1; }));
  EXPECT_EQ(model.list("B"), nullptr);
}

}  // namespace
}  // namespace velmora::nests
