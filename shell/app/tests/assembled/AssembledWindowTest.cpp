#include <gdk/gdkkeysyms.h>

#include "shell/app/tests/assembled/AssembledAppFixture.hpp"
#include "shell/commandbar/CommandBarWindow.hpp"
#include "shell/commandbar/views/WindowCommandBar.hpp"
#include "shell/memory/offers/ModelOfferWindow.hpp"
#include "shell/memory/offers/OfferWindow.hpp"
#include "shell/memory/views/MemoryMeterView.hpp"
#include "shell/memory/views/RestOfferRow.hpp"
#include "shell/nests/NestWindow.hpp"
#include "shell/nests/window/WindowNests.hpp"
#include "shell/requests/WindowSheets.hpp"
#include "shell/sessions/SessionWindow.hpp"
#include "shell/setup/attach/SetupWindow.hpp"
#include "shell/sidebar/PinnedWindow.hpp"

namespace velmora::app::testing {
namespace {

using namespace std::chrono_literals;

using AssembledWindowTest = AssembledApp;

// Every feature fills its place in a window the application assembles, and gives the run its face of
// the window; closing a window reaches the features through the window's closing hooks.
TEST_F(AssembledWindowTest, EveryFeatureFillsItsPlacesAndFacesOfTheWindow) {
  window::BrowserWindowController& window = *front();
  EXPECT_EQ(window.emptyPlaces(), std::vector<std::string_view>{});
  EXPECT_NE(run().windows.face<nests::NestWindow>(window), nullptr);
  EXPECT_NE(run().windows.face<memory::OfferWindow>(window), nullptr);
  EXPECT_NE(run().windows.face<memory::ModelOfferWindow>(window), nullptr);
  EXPECT_NE(run().windows.face<sidebar::PinnedWindow>(window), nullptr);
  EXPECT_NE(run().windows.face<sessions::SessionWindow>(window), nullptr);
  EXPECT_NE(run().windows.face<setup::SetupWindow>(window), nullptr);
  EXPECT_NE(run().windows.face<commandbar::CommandBarWindow>(window), nullptr);
  EXPECT_NE(run().windows.face<commandbar::WindowCommandBar>(window), nullptr);
  for (const auto& line : log_.lines()) EXPECT_NE(line.level, G_LOG_LEVEL_CRITICAL) << line.message;

  // The sidebar's meter and rest-offer row are the memory's own views: a press on the meter toggles
  // the memory panel and a pointer over the row holds the offer, without the sidebar in between.
  Gtk::Widget& sidebarView = window.browser().sidebar().view();
  auto* meter = dynamic_cast<memory::MemoryMeterView*>(
      findWidget(sidebarView, [](Gtk::Widget& widget) { return dynamic_cast<memory::MemoryMeterView*>(&widget); }));
  auto* offerRow = dynamic_cast<memory::RestOfferRow*>(
      findWidget(sidebarView, [](Gtk::Widget& widget) { return dynamic_cast<memory::RestOfferRow*>(&widget); }));
  ASSERT_NE(meter, nullptr);
  ASSERT_NE(offerRow, nullptr);
  const memory::ModelOfferWindow& memoryState = *run().windows.face<memory::ModelOfferWindow>(window);
  meter->onPress(kit::PressedFrom::pointer);
  EXPECT_TRUE(memoryState.meter.isPanelOpen.peek());
  meter->onPress(kit::PressedFrom::pointer);
  EXPECT_FALSE(memoryState.meter.isPanelOpen.peek());
  offerRow->onHold(true);
  EXPECT_TRUE(run().offers->isHeld());
  offerRow->onHold(false);
  EXPECT_FALSE(run().offers->isHeld());

  // A second window closed by the user is kept for reopening: the sessions hear of it through the
  // window's closing hooks, as the setup does.
  application_->activate_action("new-window");
  ASSERT_TRUE(testsupport::spinUntil([&] { return run().windows.inOpeningOrder().size() == 2; }));
  window::BrowserWindowController& second = *run().windows.inOpeningOrder().back();
  server_.page("/kept", "<title>kept</title>");
  load(second, server_.url("/kept"));
  const std::size_t closedBefore = run().sessions->closed().items().size();
  second.window().close();
  ASSERT_TRUE(testsupport::spinUntil([&] { return run().windows.inOpeningOrder().size() == 1; }));
  EXPECT_EQ(run().sessions->closed().items().size(), closedBefore + 1);
}

// Settings ▸ Memory ▸ "In the sidebar": an awake tab's row ends with its memory figure while the
// setting is on, and loses it when it is turned off.
TEST_F(AssembledWindowTest, AnAwakeTabsRowShowsItsFigureWhileTheSidebarSettingIsOn) {
  window::BrowserWindowController& window = *front();
  server_.page("/figure", "<title>figure</title><p>a page with a figure");
  const browser::TabRef tab = load(window, server_.url("/figure"));
  ASSERT_TRUE(testsupport::spinUntil([&] { return tab->memoryFigure.peek().has_value(); }, 30s))
      << "no sample gave the tab a figure";
  sidebar::TabListView& list = window.browser().sidebar().tabList();
  // The row redraws a turn after a sample changed the tab's figure: it shows the figure the tab has.
  const auto figureShown = [&] {
    const sidebar::TabRowView* row = list.tabRow(tab->id);
    return row != nullptr && row->hasFigure() && row->figure().get_text().raw() == tab->memoryFigure.peek();
  };
  ASSERT_TRUE(testsupport::spinUntil(figureShown)) << "the row shows no figure";

  run().settings.perTabMemoryInSidebar.set(false);
  EXPECT_TRUE(testsupport::spinUntil([&] { return !list.tabRow(tab->id)->hasFigure(); }));
  run().settings.perTabMemoryInSidebar.set(true);
  EXPECT_TRUE(testsupport::spinUntil(figureShown));
}

// Settings ▸ Advanced ▸ "Allow Web Inspector": the window's Web Inspector command follows the
// setting for a tab with a live page.
TEST_F(AssembledWindowTest, TheWebInspectorCommandFollowsItsSetting) {
  window::BrowserWindowController& window = *front();
  server_.page("/inspect", "<title>inspect</title><p>a page to inspect");
  load(window, server_.url("/inspect"));
  Gio::ActionGroup& actions = window.window();
  run().settings.allowWebInspector.set(true);
  EXPECT_TRUE(testsupport::spinUntil([&] { return actions.get_action_enabled("show-web-inspector"); }));
  run().settings.allowWebInspector.set(false);
  EXPECT_TRUE(testsupport::spinUntil([&] { return !actions.get_action_enabled("show-web-inspector"); }));
}

// The Nest switcher shows the size of a Nest whose tabs are awake, from the window's last sample.
TEST_F(AssembledWindowTest, TheNestSwitcherShowsTheSizeOfANestWithAnAwakeTab) {
  window::BrowserWindowController& window = *front();
  server_.page("/sized", "<title>sized</title>");
  const browser::TabRef tab = load(window, server_.url("/sized"));
  auto* nests = nests::WindowNests::of(window.browser());
  ASSERT_NE(nests, nullptr);
  const std::string shown = window.model().nestID();
  ASSERT_TRUE(testsupport::spinUntil(
      [&] {
        const auto figures = nests->side().nestFigures();
        const auto found = figures.find(shown);
        return found != figures.end() && found->second != "resting";
      },
      30s))
      << "the shown Nest has no size in the switcher";
}

// Deleting a Nest closes its tabs in every window; the history recorder forgets each of them,
// resting ones included.
TEST_F(AssembledWindowTest, DeletingANestLeavesNoneOfItsRestingTabsInTheRecorder) {
  window::BrowserWindowController& window = *front();
  std::optional<Nest> work = base::runUntilDone(run().nests->add("Work", NestLoginsChoice::shared));
  ASSERT_TRUE(work.has_value());
  auto* nests = nests::WindowNests::of(window.browser());
  ASSERT_NE(nests, nullptr);
  const std::string home = window.model().nestID();
  nests->side().switchToNest(work->id);
  ASSERT_EQ(window.model().nestID(), work->id);
  server_.page("/work", "<title>work</title>");
  window.model().openAddress(*browser::Url::parse(server_.url("/work")), browser::TabChoice::newTab);
  const browser::TabRef tab = window.model().activeTab();
  ASSERT_TRUE(testsupport::spinUntil([&] { return run().history->recorder.tab(tab->id).recorded.has_value(); }, 20s));
  // Back in the first Nest, the Work tab rests in the background.
  nests->side().switchToNest(home);
  ASSERT_TRUE(base::runUntilDone(window.browser().resting().rest(tab->id)));
  ASSERT_EQ(tab->restState.peek(), browser::RestState::resting);
  ASSERT_TRUE(run().history->recorder.tab(tab->id).recorded.has_value());

  base::runUntilDone(run().nests->remove(work->id));
  ASSERT_FALSE(run().nests->nest(work->id).has_value());
  EXPECT_EQ(run().history->recorder.tab(tab->id), history::HistoryRecorder::TabHistory{});
}

// Turning the near-budget notice on or off asks for a reading at once; turned back on while a reading
// runs, exactly one more reading follows it.
TEST_F(AssembledWindowTest, TheNearBudgetNoticeSettingAsksForAReading) {
  // No timed readings: only the ones asked for.
  run().setSamplerVisible(false);
  ASSERT_TRUE(testsupport::spinUntil([&] { return !run().sampler()->isReading(); }, 20s));
  const std::size_t before = run().samplesTaken();
  // On by default; another test of the same process may have left it off.
  const bool on = run().settings.budgetNotice.peek();

  run().settings.budgetNotice.set(!on);
  ASSERT_TRUE(testsupport::spinUntil([&] { return run().samplesTaken() == before + 1; }, 20s))
      << "changing the notice setting asked for no reading";
  ASSERT_TRUE(testsupport::spinUntil([&] { return !run().sampler()->isReading(); }, 20s));

  run().readMemoryNow();
  ASSERT_TRUE(run().sampler()->isReading());
  run().settings.budgetNotice.set(on);
  ASSERT_TRUE(
      testsupport::spinUntil([&] { return run().samplesTaken() == before + 3 && !run().sampler()->isReading(); }, 20s));
  testsupport::spinFor(300ms);
  EXPECT_EQ(run().samplesTaken(), before + 3);
}

// The setup card a window's attach lays over it leaves Escape and Return to a sheet attached to the
// window (a page's alert, say): the keys reach the card again once the sheet has gone.
TEST_F(AssembledWindowTest, TheSetupCardLeavesItsKeysToTheWindowsSheet) {
  window::BrowserWindowController& window = *front();
  setup::SetupPanelHost& host = run().windows.face<setup::SetupWindow>(window)->host();
  application_->activate_action("import-from-arc");
  ASSERT_TRUE(testsupport::spinUntil(
      [&] { return host.panel() != nullptr && !setup::is<setup::state::Reading>(run().setup->state()); }, 10s))
      << "no setup card";
  testsupport::spinFor(100ms);
  const auto shown = run().setup->state().index();

  auto sheet = requests::WindowSheets::of(window.window()).attach();
  EXPECT_FALSE(host.handleKey(GDK_KEY_Escape, Gdk::ModifierType{}));
  EXPECT_FALSE(host.handleKey(GDK_KEY_Return, Gdk::ModifierType{}));
  EXPECT_EQ(run().setup->state().index(), shown);

  sheet.reset();
  EXPECT_TRUE(host.handleKey(GDK_KEY_Escape, Gdk::ModifierType{}));
  EXPECT_TRUE(testsupport::spinUntil([&] { return setup::is<setup::state::Closed>(run().setup->state()); }, 5s));
}

}  // namespace
}  // namespace velmora::app::testing
