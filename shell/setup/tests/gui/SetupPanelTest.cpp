#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/entry.h>
#include <gtkmm/label.h>
#include <gtkmm/overlay.h>
#include <gtkmm/settings.h>
#include <gtkmm/window.h>

#include <chrono>
#include <memory>
#include <stdexcept>

#include "shell/kit/ChildPlacement.hpp"
#include "shell/setup/tests/SetupFakes.hpp"
#include "shell/setup/tests/gui/SetupWindowFixture.hpp"
#include "shell/setup/views/SetupCard.hpp"
#include "shell/setup/views/SetupChoiceRow.hpp"
#include "shell/setup/views/SetupFigureRow.hpp"
#include "shell/setup/views/SetupPanelHost.hpp"
#include "shell/setup/views/SetupTickRow.hpp"
#include "tests/support/Display.hpp"
#include "tests/support/MainLoop.hpp"
#include "tests/support/RealInput.hpp"

namespace velmora::setup {
namespace {

using namespace std::chrono_literals;
using namespace fakes;

// One browser window as far as the setup reaches it: a sidebar stand-in beside a page stand-in that
// takes the keyboard, an overlay over both, and the setup's host over the page, driven by a setup
// model over fakes. Keys and clicks go through the X server.
class SetupPanelTest : public ::testing::Test, protected SetupWindowFixture {
 protected:
  void SetUp() override {
    if (!testsupport::ensureGtk()) GTEST_SKIP() << "no display";
    row = std::make_unique<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 0);
    sidebarButton = std::make_unique<Gtk::Button>("Sidebar");
    sidebarButton->set_size_request(200, -1);
    sidebarButton->signal_clicked().connect([this] { ++sidebarClicks; });
    page = std::make_unique<Gtk::Entry>();
    page->set_hexpand(true);
    page->set_vexpand(true);
    page->set_name("page");
    row->append(*sidebarButton);
    row->append(*page);
    openWindow(*row, *page, 1000, 720);
    host->chooseImportFile = [this](Gtk::Window&, const SetupWords::FilePanel& panel, auto done) {
      chooserMessages.push_back(panel.message);
      pendingChoice = std::move(done);
    };
    window->present();
    ASSERT_TRUE(testsupport::focusWindow(*window));
    page->grab_focus();
    testsupport::spinFor(50ms);
  }
  void TearDown() override { closeWindow(); }

  SetupPanelView& panel() { return *host->panel(); }
  Gtk::Widget* focus() { return window->get_focus(); }
  // The page stand-in's text field holds the focus the page was given.
  bool focusOnPage() { return focus() != nullptr && (focus() == page.get() || focus()->is_ancestor(*page)); }
  // Lets trackers, idle callbacks and frames run.
  void settleUi() {
    settle();
    testsupport::spinFor(60ms);
  }
  template <class T>
  T* findNamed(Gtk::Widget& from, const std::string& name) {
    for (Gtk::Widget* child = from.get_first_child(); child != nullptr; child = child->get_next_sibling()) {
      if (std::string(child->get_name()) == name) {
        if (auto* typed = dynamic_cast<T*>(child)) return typed;
      }
      if (T* found = findNamed<T>(*child, name)) return found;
    }
    return nullptr;
  }
  kit::TextButton& button(const std::string& identifier) {
    auto* found = findNamed<kit::TextButton>(panel(), identifier);
    EXPECT_NE(found, nullptr) << identifier;
    return *found;
  }
  void click(Gtk::Widget& widget, double x = -1, double y = -1) {
    testsupport::clickAt(widget, x < 0 ? widget.get_width() / 2.0 : x, y < 0 ? widget.get_height() / 2.0 : y);
    settleUi();
  }
  void key(unsigned keyval) {
    testsupport::typeKey(keyval);
    settleUi();
  }

  std::unique_ptr<Gtk::Box> row;
  std::unique_ptr<Gtk::Button> sidebarButton;
  std::unique_ptr<Gtk::Entry> page;
  std::vector<std::string> chooserMessages;
  std::function<void(std::optional<std::filesystem::path>)> pendingChoice;
  int sidebarClicks = 0;
};

TEST_F(SetupPanelTest, TheCardSitsOverThePageAreaUnderAScrim) {
  h.source.arc.push_back(twoSpaces());
  h.show(Browser::arc, Pass::firstRun);
  settleUi();
  ASSERT_NE(host->panel(), nullptr);
  const auto pageBounds = kit::boundsIn(*page, *overlay);
  const auto scrimBounds = kit::boundsIn(*host->scrim(), *overlay);
  const auto cardBounds = kit::boundsIn(panel(), *overlay);
  ASSERT_TRUE(pageBounds && scrimBounds && cardBounds);
  EXPECT_EQ(*scrimBounds, *pageBounds);
  EXPECT_NEAR(host->scrim()->get_opacity(), 0.72, 0.01);
  EXPECT_EQ(cardBounds->width, 440);
  EXPECT_EQ(cardBounds->y, pageBounds->y + 120);
  EXPECT_NEAR(cardBounds->x + cardBounds->width / 2, pageBounds->x + pageBounds->width / 2, 1);
  EXPECT_LE(cardBounds->y + cardBounds->height, pageBounds->y + pageBounds->height - 8);
  // The card takes the keyboard; assistive technologies meet a dialog.
  EXPECT_EQ(focus(), &panel());
  EXPECT_EQ(std::string(panel().get_name()), "setup");

  // Clicks on the dimmed page do nothing; the sidebar still works.
  click(*host->scrim(), 20, host->scrim()->get_height() - 20.0);
  EXPECT_GE(host->scrim()->swallowed(), 1u);
  EXPECT_EQ(focus(), &panel());
  click(*sidebarButton);
  EXPECT_EQ(sidebarClicks, 1);
}

// Many Spaces: the card keeps inside the page area, its rows scroll, and the title and the buttons
// stay where a mouse reaches them.
TEST_F(SetupPanelTest, WithSixteenSpacesTheRowsScrollAndTheButtonsStayOnScreen) {
  velmora_interface::SidebarImport many;
  for (int i = 1; i <= 16; ++i) {
    const std::string name = "Space " + std::to_string(i);
    many.nests.push_back(importNest(name, {tabEntry(name, "https://space" + std::to_string(i) + ".example/")}));
  }
  h.source.arc.push_back(many);
  h.show(Browser::arc);
  settleUi();
  ASSERT_NE(host->panel(), nullptr);
  const auto pageBounds = kit::boundsIn(*page, *overlay);
  const auto cardBounds = kit::boundsIn(panel(), *overlay);
  ASSERT_TRUE(pageBounds && cardBounds);
  EXPECT_EQ(cardBounds->y, pageBounds->y + 120);
  EXPECT_LE(cardBounds->y + cardBounds->height, pageBounds->y + pageBounds->height - 8);
  for (const char* name : {"setup.title", "setup.notNow", "setup.import"}) {
    Gtk::Widget* part = findNamed<Gtk::Widget>(panel(), name);
    ASSERT_NE(part, nullptr) << name;
    const auto bounds = kit::boundsIn(*part, *overlay);
    ASSERT_TRUE(bounds) << name;
    EXPECT_GE(bounds->y, cardBounds->y) << name;
    EXPECT_LE(bounds->y + bounds->height, cardBounds->y + cardBounds->height) << name;
  }
  // The last row is reached with the keyboard: the list scrolls it into view.
  const auto& controls = panel().controls();
  ASSERT_EQ(controls.size(), 16u + 2u);
  button("setup.notNow").grab_focus();
  testsupport::typeChord({GDK_KEY_Shift_L, GDK_KEY_Tab});
  settleUi();
  ASSERT_EQ(focus(), controls[15]);
  const auto last = kit::boundsIn(*controls[15], *overlay);
  ASSERT_TRUE(last);
  EXPECT_LE(last->y + last->height, cardBounds->y + cardBounds->height);
  // A mouse-only user can skip.
  click(button("setup.notNow"));
  EXPECT_TRUE(is<state::Closed>(h.model.state()));
}

TEST_F(SetupPanelTest, TheListCardTicksInPlaceAndTabCyclesItsControls) {
  h.source.arc.push_back(twoSpaces());
  h.show(Browser::arc, Pass::firstRun);
  settleUi();
  ASSERT_EQ(panel().checkboxes().size(), 3u);
  // Spoken in order: the caption, the title, the line, the boxes, the footer, Not now, Import.
  const auto& spoken = panel().spoken();
  ASSERT_EQ(spoken.size(), 3u + 3u + 1u + 2u);
  const std::vector<std::string> names{"setup.caption", "setup.title", "setup.line",   "setup.row",   "setup.row",
                                       "setup.row",     "setup.note",  "setup.notNow", "setup.import"};
  for (std::size_t i = 0; i < names.size(); ++i) EXPECT_EQ(std::string(spoken[i]->get_name()), names[i]) << i;
  const unsigned builds = panel().rebuilds();
  kit::TextButton& import = button("setup.import");
  const std::string allTitle = import.title();

  // A click on a Nest row's title (not its box) unticks the row; the title of Import follows.
  ASSERT_TRUE(panel().checkboxes()[0].first.isFavorites());
  kit::PromptCheckbox& work = *panel().checkboxes()[1].second;
  auto* workRow = dynamic_cast<SetupTickRow*>(work.get_parent());
  ASSERT_NE(workRow, nullptr);
  click(workRow->titleLabel(), 4);
  EXPECT_FALSE(work.isOn());
  EXPECT_EQ(h.model.ticked().size(), 2u);
  EXPECT_NE(import.title(), allTitle);
  // A press on the row released outside it does nothing.
  testsupport::moveTo(workRow->titleLabel(), 4, 4);
  testsupport::pressButton();
  testsupport::moveTo(*sidebarButton, 10, 10);
  testsupport::releaseButton();
  settleUi();
  EXPECT_FALSE(work.isOn());
  EXPECT_EQ(sidebarClicks, 0);
  // A click on the box itself ticks it again, once.
  click(work);
  EXPECT_TRUE(work.isOn());
  EXPECT_EQ(import.title(), allTitle);

  // Unticking every row leaves Import in place, disabled at 40 %.
  for (const auto& [row, box] : panel().checkboxes()) click(*box);
  EXPECT_TRUE(h.model.ticked().empty());
  EXPECT_FALSE(import.is_sensitive());
  EXPECT_NEAR(import.get_opacity(), 0.4, 0.01);
  // Return with no enabled primary button is taken and does nothing.
  key(GDK_KEY_Return);
  EXPECT_TRUE(is<state::List>(h.model.state()));
  click(*panel().checkboxes()[1].second);
  EXPECT_TRUE(import.is_sensitive());
  EXPECT_NEAR(import.get_opacity(), 1.0, 0.01);
  EXPECT_EQ(panel().rebuilds(), builds);

  // Tab from the panel goes to the first control and on through the rest, wrapping; Shift-Tab back.
  panel().grab_focus();
  std::vector<Gtk::Widget*> visited;
  for (int i = 0; i < 6; ++i) {
    key(GDK_KEY_Tab);
    visited.push_back(focus());
  }
  const auto& controls = panel().controls();
  ASSERT_EQ(controls.size(), 5u);
  EXPECT_EQ(visited,
            (std::vector<Gtk::Widget*>{controls[0], controls[1], controls[2], controls[3], controls[4], controls[0]}));
  testsupport::typeChord({GDK_KEY_Shift_L, GDK_KEY_Tab});
  settleUi();
  EXPECT_EQ(focus(), controls[4]);
  panel().grab_focus();
  testsupport::typeChord({GDK_KEY_Shift_L, GDK_KEY_Tab});
  settleUi();
  EXPECT_EQ(focus(), controls[4]);
}

TEST_F(SetupPanelTest, TheFirstRunWalksImportDoneMakeDefaultAndBudgetByKeys) {
  h.source.arc.push_back(twoSpaces());
  h.show(Browser::arc, Pass::firstRun);
  settleUi();
  // Return imports everything ticked; the done card shows the figures and takes Continue's focus.
  button("setup.import").grab_focus();
  key(GDK_KEY_Return);
  ASSERT_TRUE(is<state::Done>(h.model.state()));
  EXPECT_EQ(h.nests.imports.size(), 1u);
  auto* figure = findNamed<SetupFigureRow>(panel(), "setup.figureRow");
  ASSERT_NE(figure, nullptr);
  EXPECT_EQ(figure->spokenText(), "Nests, 2");
  EXPECT_EQ(focus(), &button("setup.continue"));

  // Escape on the done card continues: on to make default, with the panel focused.
  key(GDK_KEY_Escape);
  ASSERT_EQ(h.model.state(), State{state::MakeDefault{}});
  EXPECT_EQ(h.shownNests, std::vector<std::string>{"M1"});
  EXPECT_EQ(focus(), &panel());
  auto* caption = findNamed<Gtk::Label>(panel(), "setup.caption");
  ASSERT_NE(caption, nullptr);
  EXPECT_EQ(std::string(caption->get_text()), "SET UP VELMORA \u00b7 2 OF 3");

  // The make-default step asks the default-browser service; while it asks, the button is dimmed.
  h.defaultBrowser.gate.emplace();
  click(button("setup.makeDefault"));
  EXPECT_EQ(h.defaultBrowser.asks, 1);
  EXPECT_FALSE(button("setup.makeDefault").is_sensitive());
  EXPECT_NEAR(button("setup.makeDefault").get_opacity(), 0.4, 0.01);
  h.defaultBrowser.gate->finish();
  settleUi();
  ASSERT_EQ(h.model.state(), State{state::Budget{}});

  // The budget card: three radios, the second picked; a click on a row's words picks it.
  ASSERT_EQ(panel().choiceRows().size(), 3u);
  EXPECT_TRUE(panel().choiceRows()[1]->isPicked());
  SetupChoiceRow& first = *panel().choiceRows()[0];
  click(first, first.get_width() - 20.0);
  EXPECT_TRUE(first.isPicked());
  EXPECT_TRUE(first.fill().get_visible());
  EXPECT_FALSE(panel().choiceRows()[1]->isPicked());
  EXPECT_EQ(first.fill().maskedCorners, (kit::painting::Corners{true, true, false, false}));
  key(GDK_KEY_Return);
  EXPECT_EQ(h.settings.memoryBudgetMB.peek(), 2048);
  EXPECT_TRUE(is<state::Closed>(h.model.state()));
  EXPECT_EQ(host->panel(), nullptr);
  EXPECT_EQ(host->scrim(), nullptr);
  EXPECT_FALSE(host->hasKeyMonitor());
  // Focus goes back to the page that had it before the card.
  EXPECT_TRUE(focusOnPage());
}

TEST_F(SetupPanelTest, WithoutArcsDataTheFirstRunOpensAtMakeDefault) {
  h.source.arc.push_back(
      import::ImportRead<velmora_interface::SidebarImport>(std::unexpected(import::ImportProblem::noArcData)));
  h.show(Browser::arc, Pass::firstRun);
  settleUi();
  ASSERT_NE(host->panel(), nullptr);
  EXPECT_EQ(h.model.state(), State{state::MakeDefault{}});
  auto* caption = findNamed<Gtk::Label>(panel(), "setup.caption");
  ASSERT_NE(caption, nullptr);
  EXPECT_EQ(std::string(caption->get_text()), "SET UP VELMORA \u00b7 1 OF 2");
  EXPECT_NE(findNamed<kit::TextButton>(panel(), "setup.makeDefault"), nullptr);
  // Escape skips to the budget; Escape again closes the setup without a budget.
  const auto budgetBefore = h.settings.memoryBudgetMB.peek();
  key(GDK_KEY_Escape);
  EXPECT_EQ(h.model.state(), State{state::Budget{}});
  key(GDK_KEY_Escape);
  EXPECT_TRUE(is<state::Closed>(h.model.state()));
  EXPECT_EQ(h.settings.memoryBudgetMB.peek(), budgetBefore);
}

TEST_F(SetupPanelTest, WhileAnImportRunsTheRowsAndImportWait) {
  h.source.arc.push_back(twoSpaces());
  h.show(Browser::arc);
  settleUi();
  h.nests.gate.emplace();
  click(button("setup.import"));
  ASSERT_TRUE(h.model.isApplying());
  EXPECT_FALSE(button("setup.import").is_sensitive());
  // A click on a row whose box is disabled does nothing; Return starts no second import.
  kit::PromptCheckbox& work = *panel().checkboxes()[1].second;
  EXPECT_FALSE(work.is_sensitive());
  click(*dynamic_cast<SetupTickRow*>(work.get_parent()), 200);
  EXPECT_TRUE(work.isOn());
  EXPECT_EQ(h.model.ticked().size(), 3u);
  key(GDK_KEY_Return);
  EXPECT_EQ(h.nests.imports.size(), 1u);
  // Neither Escape nor "Not now" ends the card while the import is applied.
  key(GDK_KEY_Escape);
  EXPECT_TRUE(is<state::List>(h.model.state()));
  EXPECT_FALSE(button("setup.notNow").is_sensitive());
  EXPECT_NEAR(button("setup.notNow").get_opacity(), 0.4, 0.01);
  click(button("setup.notNow"));
  EXPECT_TRUE(is<state::List>(h.model.state()));
  h.nests.gate->finish();
  settleUi();
  EXPECT_TRUE(is<state::Done>(h.model.state()));
  EXPECT_EQ(h.front->tabsInNest("M1").size(), 2u);
}

TEST_F(SetupPanelTest, EscapeSkipsAndFocusGoesBack) {
  h.source.arc.push_back(twoSpaces());
  h.show(Browser::arc);
  settleUi();
  ASSERT_NE(host->panel(), nullptr);
  // Without a first run there is no step caption.
  EXPECT_EQ(findNamed<Gtk::Label>(panel(), "setup.caption"), nullptr);
  // With a modifier Escape is not the card's.
  testsupport::typeChord({GDK_KEY_Control_L, GDK_KEY_Escape});
  settleUi();
  EXPECT_TRUE(is<state::List>(h.model.state()));
  key(GDK_KEY_Escape);
  EXPECT_TRUE(is<state::Closed>(h.model.state()));
  EXPECT_EQ(host->panel(), nullptr);
  EXPECT_TRUE(focusOnPage());
  // Keys reach the page again.
  key(GDK_KEY_a);
  EXPECT_EQ(std::string(page->get_text()), "a");
}

// While the window has a sheet attached (a page's alert), Escape and Return are the sheet's; a host
// that cannot tell is not made.
TEST_F(SetupPanelTest, KeysWaitWhileTheWindowHasASheet) {
  EXPECT_THROW(SetupPanelHost(*overlay, *page, {}), std::invalid_argument);
  h.source.arc.push_back(twoSpaces());
  h.show(Browser::arc);
  settleUi();
  ASSERT_NE(host->panel(), nullptr);
  sheetUp = true;
  key(GDK_KEY_Escape);
  key(GDK_KEY_Return);
  EXPECT_TRUE(is<state::List>(h.model.state()));
  sheetUp = false;
  key(GDK_KEY_Escape);
  EXPECT_TRUE(is<state::Closed>(h.model.state()));
}

TEST_F(SetupPanelTest, ChoosingAFileWaitsForTheChooser) {
  h.show(Browser::safari);
  settleUi();
  ASSERT_NE(host->panel(), nullptr);
  ASSERT_TRUE(is<state::AwaitingFile>(h.model.state()));
  ASSERT_NE(panel().primary(), nullptr);
  EXPECT_EQ(std::string(panel().primary()->get_name()), "setup.chooseFile");
  key(GDK_KEY_Return);
  ASSERT_EQ(chooserMessages.size(), 1u);
  // Escape while the chooser is up does nothing to the setup.
  key(GDK_KEY_Escape);
  EXPECT_TRUE(is<state::AwaitingFile>(h.model.state()));
  // Cancelling gives the card its focus back.
  page->grab_focus();
  pendingChoice(std::nullopt);
  settleUi();
  EXPECT_EQ(focus(), &panel());
  // A chosen file is read with the card up.
  key(GDK_KEY_Return);
  h.source.safariFiles.push_back(twoSpaces());
  pendingChoice(std::filesystem::path("/tmp/export.zip"));
  settleUi();
  EXPECT_EQ(h.source.calls.back(), "safari /tmp/export.zip");
  EXPECT_TRUE(is<state::List>(h.model.state()));
  EXPECT_NE(host->panel(), nullptr);
}

TEST_F(SetupPanelTest, ShowingTwiceLeavesOneCardAndOneMonitor) {
  Gtk::Settings::get_default()->property_gtk_enable_animations() = true;
  h.source.arc.push_back(twoSpaces());
  h.show(Browser::arc);
  SetupPanelView* first = host->panel();
  host->show(h.model, kit::Shape::rounded);
  EXPECT_NE(host->panel(), first);
  EXPECT_TRUE(host->hasKeyMonitor());
  EXPECT_TRUE(testsupport::spinUntil([&] { return host->leavingCount() == 0; })) << host->leavingCount();
  int cards = 0, scrims = 0;
  for (Gtk::Widget* child = overlay->get_first_child(); child != nullptr; child = child->get_next_sibling()) {
    cards += dynamic_cast<SetupPanelView*>(child) != nullptr;
    scrims += dynamic_cast<SetupScrim*>(child) != nullptr;
  }
  EXPECT_EQ(cards, 1);
  EXPECT_EQ(scrims, 1);
  // Fading in, the scrim reaches 0.72 and the card full opacity.
  EXPECT_TRUE(testsupport::spinUntil([&] { return host->scrim()->get_opacity() >= 0.71; }));
  EXPECT_NEAR(host->scrim()->get_opacity(), 0.72, 0.01);
  EXPECT_NEAR(panel().get_opacity(), 1, 0.01);
}

TEST_F(SetupPanelTest, CardsFollowTheShape) {
  SetupCard card(kit::Shape::rounded);
  EXPECT_EQ(card.cornerRadius(), 10);
  card.follow(kit::Shape::flat);
  EXPECT_EQ(card.cornerRadius(), 0);
  auto* radio =
      Gtk::make_managed<kit::PromptCheckbox>(kit::Shape::rounded, "setup.budget", kit::PromptCheckbox::Kind::radio);
  SetupChoiceRow row(*radio, "4 GB", "Suggested", kit::Shape::rounded, false, true);
  EXPECT_EQ(row.fill().cornerRadius, 9);
  row.follow(kit::Shape::flat);
  EXPECT_EQ(row.fill().cornerRadius, 0);
  row.follow(kit::Shape::rounded);
  EXPECT_EQ(row.fill().cornerRadius, 9);
  EXPECT_EQ(row.fill().maskedCorners, (kit::painting::Corners{false, false, true, true}));
}

}  // namespace
}  // namespace velmora::setup
