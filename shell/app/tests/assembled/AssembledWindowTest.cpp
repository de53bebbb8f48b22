#include <fmt/format.h>
#include <fmt/ranges.h>
#include <gdk/gdkkeysyms.h>
#include <gmock/gmock.h>

#include <algorithm>

#include "shell/app/tests/assembled/AssembledAppFixture.hpp"
#include "shell/commandbar/CommandBarWindow.hpp"
#include "shell/commandbar/attach/AttachToWindow.hpp"
#include "shell/commandbar/views/WindowCommandBar.hpp"
#include "shell/memory/attach/AttachToWindow.hpp"
#include "shell/memory/offers/ModelOfferWindow.hpp"
#include "shell/memory/offers/OfferWindow.hpp"
#include "shell/memory/views/MemoryMeterView.hpp"
#include "shell/memory/views/RestOfferRow.hpp"
#include "shell/nests/NestWindow.hpp"
#include "shell/nests/Nests.hpp"
#include "shell/nests/window/WindowNests.hpp"
#include "shell/requests/FailureNotice.hpp"
#include "shell/requests/WindowSheets.hpp"
#include "shell/run/AttachToWindow.hpp"
#include "shell/sessions/SessionWindow.hpp"
#include "shell/setup/attach/SetupWindow.hpp"
#include "shell/sidebar/PinnedWindow.hpp"
#include "tests/support/Commands.hpp"
#include "tests/support/RealInput.hpp"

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
    return row != nullptr && row->hasFigure() && row->figure().text() == tab->memoryFigure.peek();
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
  StorageAnswer<Nest> work = base::runUntilDone(run().nests->add("Work", NestLoginsChoice::shared));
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

// Far over a small budget the run offers to rest background tabs, and a window's open command bar
// shows that offer among its actions: in a window the application assembles, and in one whose
// features attach in another order (the memory before the command bar), as each looks the other up
// when it needs it.
TEST_F(AssembledWindowTest, TheOpenCommandBarShowsTheRestOfferWhicheverFeatureAttachedFirst) {
  window::BrowserWindowController& window = *front();
  server_.page("/background", "<title>background</title><p>a tab left in the background");
  server_.page("/front", "<title>front</title>");
  load(window, server_.url("/background"));
  window.model().openAddress(*browser::Url::parse(server_.url("/front")), browser::TabChoice::newTab);
  const auto offersRest = [&](window::BrowserWindowController& shown) {
    auto* bar = run().windows.face<commandbar::WindowCommandBar>(shown);
    if (bar == nullptr || !bar->isOpen()) return false;
    const auto& actions = bar->model().facts().actions;
    return std::any_of(actions.begin(), actions.end(),
                       [](const commandbar::ActionRow& row) { return row.action == commandbar::Action::restOffered; });
  };
  run().settings.memoryBudgetMB.set(1);
  run().readMemoryNow();
  ASSERT_TRUE(testsupport::focusWindow(window.window()));
  window.browser().openCommandBar(window::CommandBarPurpose::thisTab);
  EXPECT_TRUE(testsupport::spinUntil([&] { return offersRest(window); }, 30s)) << "the application's window";
  window.browser().closeCommandBar(window::RestoresFocus::no);

  auto other = window::BrowserWindowController::open(application_.get(), run().windowServices(),
                                                     window::WindowOpening::startPage());
  run().windows.add(*other);
  run::attachToWindow(*other, run());
  memory::attachToWindow(*other, run());
  commandbar::attachToWindow(*other, run(), *application_);
  other->window().present();
  ASSERT_TRUE(testsupport::focusWindow(other->window()));
  run().readMemoryNow();
  other->browser().openCommandBar(window::CommandBarPurpose::thisTab);
  EXPECT_TRUE(testsupport::spinUntil([&] { return offersRest(*other); }, 30s)) << "memory attached first";
  run().windows.remove(*other);
  other->dropKept();
  other.reset();
  run().settings.memoryBudgetMB.set(0);
}

// Changes the store refuses (here the pinned tabs' save on a full disk) are told in plain words on
// the window in use, once per failing period: not again while the store keeps refusing, and anew
// after it took a write in between.
TEST_F(AssembledWindowTest, ChangesTheStoreRefusesAreToldOnceAPeriodOnTheWindowInUse) {
  window::BrowserWindowController& window = *front();
  run().pinnedTabs->saveFailed(StorageFailure::failed("SQLITE_FULL"));
  ASSERT_TRUE(testsupport::spinUntil([&] { return requests::FailureNotice::shownOn(window.window()) != nullptr; }));
  requests::AlertSheet* notice = requests::FailureNotice::shownOn(window.window());
  EXPECT_EQ(notice->window().get_title(), "Velmora can't save your changes");
  EXPECT_THAT(labelTexts(notice->window()),
              ::testing::Contains("The disk is full. Make some room on it, then try again. Your tabs and Nests stay as "
                                  "you see them, and Velmora saves them as soon as it can."));
  notice->withdraw();
  ASSERT_TRUE(testsupport::spinUntil([&] { return requests::FailureNotice::shownOn(window.window()) == nullptr; }));

  run().pinnedTabs->saveFailed(StorageFailure::failed("SQLITE_FULL"));
  testsupport::spinFor(std::chrono::milliseconds(200));
  EXPECT_EQ(requests::FailureNotice::shownOn(window.window()), nullptr);

  run().writeTrouble->succeeded();
  run().pinnedTabs->saveFailed(StorageFailure::failed("SQLITE_IOERR"));
  ASSERT_TRUE(testsupport::spinUntil([&] { return requests::FailureNotice::shownOn(window.window()) != nullptr; }));
  notice = requests::FailureNotice::shownOn(window.window());
  EXPECT_THAT(labelTexts(notice->window()),
              ::testing::Contains(::testing::StartsWith("The disk couldn't be read or written. Try again.")));
  notice->withdraw();
}

// A link another program hands over while a notice shows on the window comes to the front, as it
// does without one, and stays there once the notice is read: a notice asks nothing of the tab in
// front, so it holds nothing back. The notice stays for the user to read.
TEST_F(AssembledWindowTest, ALinkHandedOverWhileANoticeShowsComesToTheFront) {
  server_.page("/later", "<title>Later</title><p>later");
  window::BrowserWindowController& window = *front();
  run().pinnedTabs->saveFailed(StorageFailure::failed("SQLITE_FULL"));
  ASSERT_TRUE(testsupport::spinUntil([&] { return requests::FailureNotice::shownOn(window.window()) != nullptr; }));
  const auto laterInFront = [&] {
    const browser::TabRef tab = window.model().activeTab();
    const auto url = tab ? tab->page.peek().url : std::nullopt;
    return url && url->text() == server_.url("/later");
  };

  browser_->course().openIncoming({server_.url("/later")});
  ASSERT_TRUE(testsupport::spinUntil([&] { return server_.hits("/later") == 1; }, 20s));
  EXPECT_TRUE(testsupport::spinUntil(laterInFront));
  EXPECT_NE(requests::FailureNotice::shownOn(window.window()), nullptr);

  requests::FailureNotice::shownOn(window.window())->buttons()[0]->activate();
  ASSERT_TRUE(testsupport::spinUntil([&] { return requests::FailureNotice::shownOn(window.window()) == nullptr; }));
  EXPECT_TRUE(laterInFront());
  EXPECT_EQ(window.window().get_focus(), window.browser().shownPage());
}

// The setup card a window's attach lays over it leaves Escape and Return to a sheet attached to the
// window (a page's alert, say): the keys reach the card again once the sheet has gone.
TEST_F(AssembledWindowTest, TheSetupCardLeavesItsKeysToTheWindowsSheet) {
  window::BrowserWindowController& window = *front();
  setup::SetupPanelHost& host = run().windows.face<setup::SetupWindow>(window)->host();
  // A command chosen while the menu shows it off does nothing: the test chooses it as a user can,
  // once it is on.
  ASSERT_TRUE(testsupport::activateOnceOn(*application_, "import-from-arc"))
      << "\"Import from Arc…\" stayed off; the Nests " << (run().nests->isEditable() ? "can" : "can't")
      << " be edited, the setup's state is " << run().setup->state().index();
  ASSERT_TRUE(testsupport::spinUntil([&] {
    return host.panel() != nullptr && !setup::is<setup::state::Reading>(run().setup->state());
  })) << "no setup card; the setup's state is "
      << run().setup->state().index() << ", its log: " << fmt::format("{}", fmt::join(log_.messages("setup"), " | "));
  testsupport::spinFor(100ms);
  const auto shown = run().setup->state().index();

  auto sheet = requests::WindowSheets::of(window.window()).attach();
  EXPECT_FALSE(host.handleKey(GDK_KEY_Escape, Gdk::ModifierType{}));
  EXPECT_FALSE(host.handleKey(GDK_KEY_Return, Gdk::ModifierType{}));
  EXPECT_EQ(run().setup->state().index(), shown);

  sheet.reset();
  EXPECT_TRUE(host.handleKey(GDK_KEY_Escape, Gdk::ModifierType{}));
  EXPECT_TRUE(testsupport::spinUntil([&] { return setup::is<setup::state::Closed>(run().setup->state()); }));
}

}  // namespace
}  // namespace velmora::app::testing
