/*
 * Drives `WindowMemory` in a real window with real pages, real process figures and real pointer
 * and key input. `openWindow` builds the chain and loads every page, then `startSampler` closes
 * the loop: a sample goes to `RestOffers`, whose display `WindowOffers` distributes to the window,
 * where `WindowMemory` shows it. The budget given to `openWindow` picks the situation: 1 MB puts
 * any run over budget, 4096 MB leaves room to lower it. Much of this happens on later main-loop
 * turns, so the tests spin until a state is reached, with up to 20 seconds for what depends on
 * samples.
 */
#include <gtest/gtest.h>

#include "shell/base/WorkerThread.hpp"
#include "shell/downloads/window/WindowDownloads.hpp"
#include "shell/memory/MemorySampler.hpp"
#include "shell/memory/PhysicalMemory.hpp"
#include "shell/memory/SystemSampling.hpp"
#include "shell/memory/WorkerSampleTimer.hpp"
#include "shell/memory/window/WindowMemory.hpp"
#include "shell/pages/memory/PageProcessNamer.hpp"
#include "shell/window/tests/pages/WindowFixture.hpp"
#include "tests/support/RealInput.hpp"
#include "tests/support/Screenshot.hpp"
#include "tests/support/TestFolders.hpp"

namespace velmora::memory {
namespace {

using namespace std::chrono_literals;

// A window over three real pages, with the memory engine of a run: sampler, budget and rest offers.
class WindowMemoryTest : public window::testing::WindowFixture {
 protected:
  // On screen with a size: mapped and laid out.
  static bool laidOut(const Gtk::Widget& widget) { return widget.get_mapped() && widget.get_width() > 0; }

  // The pages must be served before `openWindow` loads their addresses.
  void SetUp() override {
    WindowFixture::SetUp();
    for (const char* path : {"/a", "/b", "/c"}) server_.page(path, std::string("<h1>page ") + path + "</h1>");
  }

  // Users go before what they use. The sampler feeds the offers and the budget; `side` calls the
  // offers and the controller in its destructor, so both must still exist then; `offerWindow`
  // refers to the controller's model and so goes before the fixture's own teardown. The budget,
  // referred to by the sampler and the panel model, goes last.
  void TearDown() override {
    sampler.reset();
    side.reset();
    offers.reset();
    windows.reset();
    offerWindow.reset();
    WindowFixture::TearDown();
    budget.reset();
  }

  // Returns with the window focused, all three pages loaded and the sampler running. The setting
  // is written before `MemoryBudget` is built from it, and the sampler starts last, so its
  // readings begin with all pages in place.
  window::BrowserWindowController& openWindow(std::int64_t budgetMB) {
    defaults_->memoryBudgetMB.set(budgetMB);
    budget = std::make_unique<MemoryBudget>(*defaults_, systemBudgetMemory());
    std::vector<browser::Url> urls;
    for (const char* path : {"/a", "/b", "/c"}) urls.push_back(*browser::Url::parse(server_.url(path)));
    auto& controller = open(window::WindowOpening::addresses(urls));
    offerWindow = std::make_unique<ModelOfferWindow>(
        controller.model(), [&controller](browser::TabId tab, browser::RestWhen when) {
          return when == browser::RestWhen::always ? controller.browser().resting().rest(tab)
                                                   : controller.browser().resting().restUnlessActive(tab);
        });
    // Asks for the window list through a function, so `offerWindow` is looked up at each call
    // instead of being stored once.
    windows = std::make_unique<WindowOffers>([this] { return std::vector<OfferWindow*>{offerWindow.get()}; });
    offers = std::make_unique<RestOffers>(*defaults_, windows->gather(), windows->restTabs(), windows->show());
    offers->findRest = windows->findRest();
    WindowMemory::Services services;
    services.offers = offers.get();
    services.windows = windows.get();
    services.budget = budget.get();
    // Does nothing, but cannot be left out: the `WindowMemory` constructor requires this hook.
    services.refreshCommandBar = [] {};
    side = std::make_unique<WindowMemory>(controller, *offerWindow, services);
    controller.setSidebarMeter(side.get());
    side->addCommand(controller.actions());
    controller.window().present();
    EXPECT_TRUE(testsupport::focusWindow(controller.window()));
    // Every tab's page loaded once, the last one used most recently.
    const auto& tabs = controller.model().tabs();
    // Tabs are selected in order, which leaves the first one least recently used and the last one
    // active. The first test counts on that when it expects the front tab to lead the offer.
    for (const auto& tab : tabs) {
      controller.model().selectTab(tab->id);
      controller.browser().showActivePage();
      EXPECT_TRUE(testsupport::spinUntil([&] {
        // Both parts are needed: a page that has not started yet is not loading either, and only a
        // committed page shows that the load took place.
        return !tab->page.peek().isLoading && tab->page.peek().hasCommittedPage;
      })) << "a tab's page never loaded";
    }
    startSampler(controller);
    return controller;
  }

  // Needs the budget, the offers and `windows` in place, since the sampler's hooks use them all.
  void startSampler(window::BrowserWindowController& controller) {
    sampler = std::make_unique<MemorySampler>(*defaults_, *budget, *offers, timer, onWorker(worker), systemMeasure());
    sampler->nameProcesses = pages::pageProcessNamer(
        [&controller] { return std::vector<const browser::BrowserModel*>{&controller.model()}; });
    budget->onReadNow = [this] { sampler->requestRead(); };
    // `openPanel` calls this hook, so opening the panel asks for a reading at once instead of
    // waiting for the next one.
    offers->onReadNow = [this] { sampler->requestRead(); };
    sampler->onSample = [this](const std::optional<MemoryFigures>& figures, ReadKind kind,
                               std::function<void()> delivered) {
      // `figures` is copied into the callback, so it does not depend on the sampler's reference if
      // the display comes later. `delivered` runs only after the window has received the display.
      offers->update(figures, kind,
                     [this, figures, delivered = std::move(delivered)](const RestOffers::Display& display) {
                       windows->distribute(figures, display);
                       delivered();
                     });
    };
    // Comes after the hooks are set, so no sample finds them empty.
    sampler->setVisible(true);
  }

  std::unique_ptr<MemoryBudget> budget;
  std::unique_ptr<ModelOfferWindow> offerWindow;
  std::unique_ptr<WindowOffers> windows;
  std::unique_ptr<RestOffers> offers;
  std::unique_ptr<WindowMemory> side;
  // Worker, timer and sampler are declared in this order because each uses the one before; members
  // are destroyed in reverse, so the worker outlives both.
  base::WorkerThread worker{"memory"};
  WorkerSampleTimer timer{worker};
  std::unique_ptr<MemorySampler> sampler;
};

// Follows one offer from the first reading to the resting tab: meter, notice, a pointer press on
// Rest, and the notice going away.
TEST_F(WindowMemoryTest, ASmallBudgetShowsTheMeterAndTheNoticeWhoseOfferRestsTheLeastUsedTab) {
  auto& controller = openWindow(1);
  // Kept as its own reference, since the test follows this tab's `restState` after the press.
  const browser::TabRef leastUsed = controller.model().tabs().front();
  // The meter shows the reading.
  ASSERT_TRUE(testsupport::spinUntil([&] { return side->meterView().reading().has_value(); }, 20s));
  EXPECT_TRUE(testsupport::spinUntil([&] { return laidOut(side->meterView()); }));
  EXPECT_TRUE(side->meterView().spokenLabel().starts_with("Memory: Velmora is using "));
  // Far over the budget, the notice comes with an offer of background tabs, the least used first.
  ASSERT_TRUE(testsupport::spinUntil([&] { return side->noticeView() && laidOut(*side->noticeView()); }, 20s));
  const auto& content = side->notice().content.peek();
  ASSERT_TRUE(content);
  EXPECT_EQ(content->offer.tabs.front(), leastUsed->id);
  EXPECT_EQ(side->noticeView()->titleLabel().get_text().raw(), "Over budget");
  // Its Rest button, pressed with the pointer, rests the tab; the sidebar shows it resting.
  auto& rest = side->noticeView()->restButton();
  // A pointer press needs a place on screen, and a new notice may not be laid out yet.
  ASSERT_TRUE(testsupport::spinUntil([&] { return laidOut(rest); }));
  testsupport::clickAt(rest, 10, 10);
  ASSERT_TRUE(testsupport::spinUntil([&] { return leastUsed->restState.peek() == browser::RestState::resting; }));
  // Closing may be animated, so a notice that is still there but leaving counts as gone.
  EXPECT_TRUE(testsupport::spinUntil([&] { return !side->noticeView() || side->noticeView()->isLeaving(); }));
}

TEST_F(WindowMemoryTest, ThePanelListsEachTabsFigureAndLowersTheBudgetThroughTheSetting) {
  auto& controller = openWindow(4096);
  ASSERT_TRUE(testsupport::spinUntil([&] { return side->meterView().reading().has_value(); }, 20s));
  ASSERT_TRUE(testsupport::spinUntil([&] { return laidOut(side->meterView()); }));
  // A pointer press on the meter reaches `togglePanel` with `FocusFirst::no`.
  testsupport::clickAt(side->meterView(), 40, 40);
  ASSERT_TRUE(testsupport::spinUntil([&] { return side->isPanelOpen(); }));
  // Valid while the panel stays open; it is not used after the click that closes it.
  auto* panel = side->panelView();
  // Every tab is listed with its own figure once the pages' processes have reported themselves.
  ASSERT_TRUE(testsupport::spinUntil(
      [&] {
        // Waits for three tab rows and the browser's own entry, then for a figure in each row.
        // Figures come from samples, so rows can be there before their text is.
        if (panel->orderedRows().size() != 3 || !panel->showsItself()) return false;
        for (auto* row : panel->orderedRows())
          if (row->figure().get_text().empty()) return false;
        return true;
      },
      20s));
  // The panel may still be moving into place; the picture waits until it has had time to settle.
  testsupport::spinFor(std::chrono::milliseconds(400));
  EXPECT_TRUE(testsupport::saveScreenshot(controller.window(), testsupport::picturePath("memory-panel.png")));
  // Lowering the budget writes the setting.
  ASSERT_TRUE(testsupport::spinUntil([&] { return laidOut(panel->lowerButton()); }));
  testsupport::clickAt(panel->lowerButton(), 14, 14);
  // One press takes 4096 MB down by 256 to 3840.
  ASSERT_TRUE(testsupport::spinUntil([&] { return defaults_->memoryBudgetMB.peek() == 3840; }));
  // The panel follows the budget a main-loop turn after it changes.
  EXPECT_TRUE(testsupport::spinUntil([&] {
    // Compared with the budget's own text, so the check does not depend on how the figure is
    // worded.
    return panel->budgetValue().spoken() == "Budget " + budget->figure.peek();
  })) << panel->budgetValue().spoken().value_or("");
  // A click elsewhere closes it.
  Gtk::Widget& area = controller.browser().pageArea();
  // The panel rises from the page area's leading edge, so a point 40 in from the far edge lies
  // outside it.
  testsupport::clickAt(area, area.get_width() - 40, 40);
  ASSERT_TRUE(testsupport::spinUntil([&] { return !side->isPanelOpen(); }));
}

// Starts over budget so that a notice is there to step aside, then opens and closes the two panels
// in turn.
TEST_F(WindowMemoryTest, OneFeaturePanelAtATimeAndTheNoticeStepsAsideWhileOneIsOpen) {
  auto& controller = openWindow(1);
  base::SystemClock clock;
  // The list and `downloadsSide` are locals, each using what is declared before it. They go when
  // the test body ends, before `TearDown` takes the window apart.
  std::filesystem::create_directories(folder_.path() / "Downloads");
  downloads::Downloads list(folder_.path() / "Downloads", clock);
  downloads::WindowDownloads downloadsSide(controller, list);
  controller.setSidebarDownloads(&downloadsSide);
  downloadsSide.addCommand(controller.actions());
  // A notice on its way out still has a view, so `isLeaving()` must be asked as well.
  auto noticeShows = [&] { return side->noticeView() != nullptr && !side->noticeView()->isLeaving(); };
  ASSERT_TRUE(testsupport::spinUntil(noticeShows, 20s));

  // The window's commands, as the menu and the keys reach them.
  controller.window().activate_action("win.show-memory");
  // Checked without spinning: the action opens the panel before it returns. The notice follows
  // through a tracker and is waited for.
  ASSERT_TRUE(side->isPanelOpen());
  EXPECT_TRUE(testsupport::spinUntil([&] { return !noticeShows(); }));
  controller.window().activate_action("win.toggle-downloads");
  EXPECT_TRUE(downloadsSide.isOpen());
  EXPECT_FALSE(side->isPanelOpen()) << "the downloads panel takes the memory panel's place";
  // Time for a wrong return of the notice to show itself; checking at once would prove little.
  testsupport::spinFor(std::chrono::milliseconds(200));
  EXPECT_FALSE(noticeShows()) << "the notice stays aside while the downloads panel is open";
  controller.window().activate_action("win.show-memory");
  EXPECT_FALSE(downloadsSide.isOpen());
  EXPECT_TRUE(side->isPanelOpen());
  controller.window().activate_action("win.show-memory");
  EXPECT_FALSE(side->isPanelOpen());
  EXPECT_TRUE(testsupport::spinUntil(noticeShows)) << "the notice comes back once no panel is open";

  // Hiding the sidebar closes the memory panel, not the downloads panel.
  controller.window().activate_action("win.show-memory");
  ASSERT_TRUE(side->isPanelOpen());
  controller.browser().setSidebarHidden(true);
  EXPECT_FALSE(side->isPanelOpen());
  downloadsSide.open(downloads::FocusFirst::no);
  // The sidebar is already hidden here, so it is shown first; the second call then really hides it
  // with the downloads panel open.
  controller.browser().setSidebarHidden(false);
  controller.browser().setSidebarHidden(true);
  EXPECT_TRUE(downloadsSide.isOpen());
  downloadsSide.close();
}

// "Show memory" moves the keyboard into the panel only when a key ran it; hiding the sidebar while the
// keyboard is in the panel gives it to the page, never to the meter that hides with the sidebar.
TEST_F(WindowMemoryTest, ShowMemoryTakesTheKeyboardOnlyFromAKeyAndHidingTheSidebarGivesItToThePage) {
  auto& controller = openWindow(4096);
  chordedApplication().add_window(controller.window());
  ASSERT_TRUE(testsupport::focusWindow(controller.window()));
  // True for the widget itself or anything inside it. A null widget gives false, so a negative
  // check means something only once the panel is known to be open.
  const auto holds = [&](Gtk::Widget* widget) {
    Gtk::Widget* focus = controller.window().get_focus();
    return widget != nullptr && focus != nullptr && (focus == widget || focus->is_ancestor(*widget));
  };
  // A click on the menu item runs the action alone: the keyboard stays where it was.
  controller.window().activate_action("win.show-memory");
  ASSERT_TRUE(side->isPanelOpen());
  // Gives focus time to move if it were going to.
  testsupport::spinFor(100ms);
  EXPECT_FALSE(holds(side->panelView()));
  controller.window().activate_action("win.show-memory");
  ASSERT_FALSE(side->isPanelOpen());

  // Run by a key, the command finds `isHandlingKeyPress()` true and opens with `FocusFirst::yes`.
  testsupport::typeChord({GDK_KEY_Control_L, GDK_KEY_Alt_L, GDK_KEY_m});
  ASSERT_TRUE(testsupport::spinUntil([&] { return side->isPanelOpen(); }));
  ASSERT_TRUE(testsupport::spinUntil([&] { return holds(side->panelView()); }));

  testsupport::typeChord({GDK_KEY_Control_L, GDK_KEY_Shift_L, GDK_KEY_s});
  ASSERT_TRUE(testsupport::spinUntil([&] { return controller.browser().isSidebarHidden(); }));
  EXPECT_FALSE(side->isPanelOpen());
  // `closePanel` finds that the panel had the focus and the sidebar is hidden, so it skips the
  // meter and focuses the page.
  EXPECT_TRUE(testsupport::spinUntil([&] { return holds(controller.browser().shownPage()); }));
  EXPECT_FALSE(holds(&side->meterView()));
}

}  // namespace
}  // namespace velmora::memory
