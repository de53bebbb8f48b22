#include <gdk/gdkkeysyms.h>
#include <signal.h>
#include <unistd.h>
#include <webkit/webkit.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "shell/base/GlibPtr.hpp"
#include "shell/memory/ProcessTree.hpp"
#include "shell/pages/WebPage.hpp"
#include "shell/pages/memory/PageProcessNamer.hpp"
#include "shell/pages/memory/PageProcessReports.hpp"
#include "shell/window/tests/pages/PageScript.hpp"
#include "shell/window/tests/pages/WindowFixture.hpp"
#include "tests/support/RealInput.hpp"
#include "tests/support/WindowManager.hpp"

// Pop-ups that a page opened share its web process. Closed or rested, they let their views go and
// give that process its memory back whether or not they showed an element in full screen, and the
// program outlives the end of the process they shared.
namespace velmora::window::testing {
namespace {

using namespace std::chrono_literals;

enum class PopUpFullScreen { never, shown };
// How long a web process may take over the pop-ups' long page on a busy machine.
constexpr auto kLongPage = 60s;
// How a pop-up leaves the screen after it showed an element in full screen.
enum class PopUpLeaving { closeInFullScreen, escapeThenClose, restInFullScreen };

// Whether a view still exists, without keeping it.
class ViewWatch {
 public:
  explicit ViewWatch(WebKitWebView* view) { g_weak_ref_init(&ref_, view); }
  ~ViewWatch() { g_weak_ref_clear(&ref_); }
  ViewWatch(const ViewWatch&) = delete;
  ViewWatch& operator=(const ViewWatch&) = delete;

  bool gone() {
    GObject* view = static_cast<GObject*>(g_weak_ref_get(&ref_));
    if (view == nullptr) return true;
    g_object_unref(view);
    return false;
  }

 private:
  GWeakRef ref_;
};

class FullScreenPopUpsTest : public WindowFixture {
 protected:
  // A real window manager, as on a user's desktop: it must take the screen before GTK opens it.
  // openbox sometimes fails to reach a display that has just started; a second start finds it.
  static void SetUpTestSuite() {
    for (int attempt = 0; !manager_; ++attempt) {
      try {
        manager_ = std::make_unique<testsupport::WindowManager>();
      } catch (const std::runtime_error&) {
        if (attempt == 2) throw;
      }
    }
    WindowFixture::SetUpTestSuite();
  }
  static void TearDownTestSuite() { manager_.reset(); }

  void SetUp() override {
    WindowFixture::SetUp();
    server_.page("/opener", clickablePage("<div class=area onclick=\"window.open('/player')\">open</div>"));
    // A long document without scripts of its own: what it costs goes with it, no collection of
    // script garbage needed. About 60 MB in its web process.
    std::string rows;
    for (int i = 0; i < 60000; ++i)
      rows += "<p>row " + std::to_string(i) + " of a long list, with words to lay out</p>";
    server_.page("/player",
                 "<title>player</title><div id=player style='width:300px;height:200px;background:#333'></div>" + rows);
    // A player that tells the server every 50 ms whether it reads itself visible.
    server_.page("/ticking-opener", clickablePage("<div class=area onclick=\"window.open('/ticking')\">open</div>"));
    server_.page("/ticking",
                 "<title>ticking</title><div id=player style='width:300px;height:200px;background:#333'></div>"
                 "<script>setInterval(()=>fetch('/tick?'+document.visibilityState),50)</script>");
  }

  WebKitWebView* viewOf(browser::TabId id) {
    auto tab = window_->model().tab(id);
    auto* page = tab ? pages::WebPage::of(tab->navigator().get()) : nullptr;
    return page != nullptr ? page->view().get() : nullptr;
  }

  bool loaded(browser::TabId id) {
    auto tab = window_->model().tab(id);
    return tab && tab->page.peek().hasCommittedPage && !tab->page.peek().isLoading;
  }

  // A tab on the opener: the window's first, or one more behind the front tab.
  browser::TabId openOpener(const std::string& path = "/opener") {
    if (!window_) {
      window_ = BrowserWindowController::open(&chordedApplication(), services_,
                                              WindowOpening::addresses({urlOf(server_, path)}));
      EXPECT_TRUE(waitForLoad(path));
      return window_->model().activeTabID().value_or(0);
    }
    window_->model().openTabs({urlOf(server_, path)}, browser::Activation::keepsActive);
    const browser::TabId id = window_->model().shownTabIDs().back();
    EXPECT_TRUE(testsupport::spinUntil([&] { return loaded(id); }));
    return id;
  }

  // The opener's page, in front and drawn, opens a pop-up with a click; answers the pop-up's tab
  // once its page (at `page`) shares the opener's web process, or 0.
  browser::TabId openPopUp(browser::TabId opener, const std::string& page = "/player") {
    auto& window = *window_;
    window.model().selectTab(opener);
    if (!testsupport::focusWindow(window.window())) return fail("the window took no focus");
    // Out of full screen and laid out at the page area's size, so that the click lands where the
    // page thinks it does.
    const bool shown =
        testsupport::spinUntil([&] { return !window.window().is_fullscreen() && laidOutAtViewWidth(viewOf(opener)); });
    if (!shown) return fail("the opener's page did not show");
    const std::size_t before = window.model().shownTabIDs().size();
    testsupport::clickAt(*window.browser().shownPage(), 40, 40);
    // The opener's process may still be tearing down the last pop-up's long page.
    if (!testsupport::spinUntil([&] { return window.model().shownTabIDs().size() == before + 1; }, kLongPage))
      return fail("the click opened no tab");
    const browser::TabId popUp = window.model().activeTabID().value_or(0);
    if (popUp == opener || !waitForLoad(page, kLongPage)) return fail("the pop-up did not come to the front and load");
    const bool shared = testsupport::spinUntil(
        [&] {
          const auto a = pages::reportedProcess(viewOf(opener));
          return a && a == pages::reportedProcess(viewOf(popUp));
        },
        15s);
    return shared ? popUp : fail("the pop-up did not open in its opener's process");
  }

  browser::TabId fail(std::string why) {
    popUpFailure_ = std::move(why);
    return 0;
  }

  bool enterFullScreen(browser::TabId id) {
    window_->browser().focusPage();
    evaluateInPage(viewOf(id), "document.getElementById('player').requestFullscreen(); 'asked'");
    return testsupport::spinUntil([&] {
      auto tab = window_->model().tab(id);
      return tab && tab->isFullScreen.peek();
    });
  }

  // Opens a pop-up from the opener, shows its element in full screen or not, and leaves it; names
  // the step that did not happen, if one did not.
  std::string popUpAndLeave(browser::TabId opener, PopUpFullScreen fullScreen,
                            PopUpLeaving leaving = PopUpLeaving::closeInFullScreen) {
    auto& window = *window_;
    const browser::TabId popUp = openPopUp(opener);
    if (popUp == 0) return popUpFailure_;
    leftViews_.push_back(std::make_unique<ViewWatch>(viewOf(popUp)));
    if (fullScreen == PopUpFullScreen::shown && !enterFullScreen(popUp)) return "the pop-up did not enter full screen";
    // A pop-up that stays out of full screen has its element reached by a script all the same, so
    // that both leave the same script objects behind for the process's garbage collector.
    if (fullScreen == PopUpFullScreen::never) evaluateInPage(viewOf(popUp), "document.getElementById('player').id");
    switch (leaving) {
      case PopUpLeaving::escapeThenClose:
        testsupport::typeKey(GDK_KEY_Escape);
        if (!testsupport::spinUntil([&] { return !window.model().tab(popUp)->isFullScreen.peek(); }))
          return "Escape did not leave full screen";
        [[fallthrough]];
      case PopUpLeaving::closeInFullScreen:
        testsupport::typeChord({GDK_KEY_Control_L, GDK_KEY_w});
        if (!testsupport::spinUntil([&] { return window.model().tab(popUp) == nullptr; }))
          return "Ctrl+W did not close it";
        return "";
      case PopUpLeaving::restInFullScreen:
        testsupport::typeChord({GDK_KEY_Control_L, GDK_KEY_Alt_L, GDK_KEY_s});
        const bool rested = testsupport::spinUntil([&] {
          auto tab = window.model().tab(popUp);
          return tab && tab->restState.peek() == browser::RestState::resting && viewOf(popUp) == nullptr;
        });
        return rested ? "" : "Ctrl+Alt+S did not rest it";
    }
    return "no way to leave";
  }

  // Each tab's web process, as the memory meter finds it: its process id and its footprint in MB.
  struct Figure {
    std::int32_t pid = 0;
    double megabytes = 0;
  };
  std::map<browser::TabId, Figure> figures(const std::vector<browser::TabId>& tabs) {
    std::vector<std::pair<std::uint64_t, WebKitWebView*>> views;
    for (browser::TabId id : tabs) views.emplace_back(id, viewOf(id));
    memory::ProcessTree tree("/proc", ::geteuid());
    const auto [read, failure] = tree.measure(::getpid(), pages::namePageProcesses(views));
    std::map<browser::TabId, Figure> found;
    for (const auto& [tab, pid] : read.tabs) {
      for (const auto& process : read.processes)
        if (process.pid == pid && process.footprint)
          found[tab] = Figure{pid, static_cast<double>(*process.footprint) / 1e6};
    }
    return found;
  }

  // The tab's web process's footprint in MB, as the memory meter finds it, or 0.
  double megabytesOf(browser::TabId id) {
    const auto found = figures({id});
    return found.contains(id) ? found.at(id).megabytes : 0;
  }

  // Waits until the view of every pop-up that left has gone; answers how many are still there.
  std::size_t viewsLeftBehind() {
    const auto remaining = [&] {
      return std::ranges::count_if(leftViews_, [](const auto& watch) { return !watch->gone(); });
    };
    // The engine's last answer to a page that left in full screen comes within seconds of its leaving.
    if (testsupport::spinUntil([&] { return remaining() == 0; })) return 0;
    return static_cast<std::size_t>(remaining());
  }

  // Why the last pop-up did not open as it should.
  std::string popUpFailure_;
  // The views of the pop-ups that left, by the order they opened.
  std::vector<std::unique_ptr<ViewWatch>> leftViews_;
  static std::unique_ptr<testsupport::WindowManager> manager_;
};

std::unique_ptr<testsupport::WindowManager> FullScreenPopUpsTest::manager_;

// Two openers in web processes of their own, each opening pop-ups in turn: the pop-ups of one never
// show full screen, those of the other close in full screen. Within seconds of the last close,
// every pop-up's view has gone, and both processes are back to about what they were.
TEST_F(FullScreenPopUpsTest, PopUpsClosedFromFullScreenGiveTheirProcessItsMemoryBackAsOthersDo) {
  const browser::TabId plain = openOpener();
  const browser::TabId full = openOpener();
  ASSERT_TRUE(pages::reportedProcess(viewOf(plain)).has_value());
  ASSERT_NE(pages::reportedProcess(viewOf(plain)), pages::reportedProcess(viewOf(full)));
  constexpr int kPopUps = 2;
  // In turns, so that each process has about as long to give back what its pop-ups held.
  for (int i = 0; i < kPopUps; ++i) {
    ASSERT_EQ(popUpAndLeave(plain, PopUpFullScreen::never), "") << "plain pop-up " << i;
    ASSERT_EQ(popUpAndLeave(full, PopUpFullScreen::shown), "") << "full-screen pop-up " << i;
  }
  ASSERT_EQ(viewsLeftBehind(), 0u) << "of the views of " << 2 * kPopUps << " closed pop-ups";
  // Neither opener in front: a web process whose pages are all out of sight gives back more of its
  // free memory, and the last pop-up's opener would otherwise be the one in sight.
  server_.page("/other", "<title>other</title>");
  window_->model().openTabs({urlOf(server_, "/other")}, browser::Activation::activatesFirst);
  ASSERT_TRUE(waitForLoad("/other"));

  constexpr double kAllowance = 10.0 * kPopUps;  // MB: a blank page's worth
  std::map<browser::TabId, Figure> last;
  // Reading every process's memory takes a while: read a few times a second, so that the main loop
  // runs what the pages send meanwhile.
  gint64 lastRead = 0;
  const bool givenBack = testsupport::spinUntil(
      [&] {
        if (g_get_monotonic_time() - lastRead < 250'000) return false;
        lastRead = g_get_monotonic_time();
        last = figures({plain, full});
        return last.contains(plain) && last.contains(full) &&
               last.at(full).megabytes <= last.at(plain).megabytes + kAllowance;
      },
      15s);
  ASSERT_TRUE(last.contains(plain) && last.contains(full));
  EXPECT_TRUE(givenBack) << "the opener of pop-ups closed in full screen holds " << last.at(full).megabytes
                         << " MB, the opener of the others " << last.at(plain).megabytes << " MB";
}

// Composited, as a user's pages are: the test display turns the engine's compositing off for the
// other tests, and what the engine draws a composited page with is where it kept the memory.
class ComposedPagesTest : public FullScreenPopUpsTest {
 protected:
  void SetUp() override {
    g_setenv("WEBKIT_DISABLE_COMPOSITING_MODE", "0", TRUE);
    FullScreenPopUpsTest::SetUp();
  }
  void TearDown() override {
    FullScreenPopUpsTest::TearDown();
    g_setenv("WEBKIT_DISABLE_COMPOSITING_MODE", "1", TRUE);
  }

  // The tab's process's footprint once two readings a second apart agree within 2 MB.
  double settledMegabytes(browser::TabId id) {
    double last = -100;
    double now = 0;
    gint64 lastRead = 0;
    const bool settled = testsupport::spinUntil([&] {
      if (g_get_monotonic_time() - lastRead < 1'000'000) return false;
      lastRead = g_get_monotonic_time();
      now = megabytesOf(id);
      return now > 0 && std::abs(now - std::exchange(last, now)) < 2;
    });
    EXPECT_TRUE(settled) << "the process of tab " << id << " never settled";
    return now;
  }

  // Waits until the tab's process holds at most `limit` MB; answers what it held last.
  double waitForAtMost(browser::TabId id, double limit) {
    double last = 0;
    gint64 lastRead = 0;
    // Reading every process's memory takes a while: a few times a second, so that the main loop
    // runs what the pages send meanwhile.
    static_cast<void>(testsupport::spinUntil([&] {
      if (g_get_monotonic_time() - lastRead < 250'000) return false;
      lastRead = g_get_monotonic_time();
      last = megabytesOf(id);
      return last > 0 && last <= limit;
    }));
    return last;
  }

  // Brings the tab to the front and waits until its page has painted there a few times.
  bool bringToFront(browser::TabId id) {
    window_->model().selectTab(id);
    if (!testsupport::spinUntil([&] { return laidOutAtViewWidth(viewOf(id)); })) return false;
    const int shown = std::atoi(evaluateInPage(viewOf(id), "String(frames)").c_str());
    return testsupport::spinUntil(
        [&] { return std::atoi(evaluateInPage(viewOf(id), "String(frames)").c_str()) >= shown + 3; });
  }
};

// A tab left for another and come back to, again and again: its web process holds what it held
// before. The engine gives up what it drew a page with when the page leaves the window, and draws
// anew when it comes back, without ever freeing the first: several megabytes at each return.
TEST_F(ComposedPagesTest, ATabComeBackToKeepsNothingOfItsTimeAway) {
  // Pages that paint at every frame while they show, and count their frames.
  const std::string painting =
      "<div id=box style='width:200px;height:200px'></div><script>let frames=0;(function paint(){frames++;"
      "box.style.background='hsl('+frames%360+',60%,50%)';requestAnimationFrame(paint)})()</script>";
  server_.page("/first", "<title>first</title>" + painting);
  server_.page("/other", "<title>other</title>" + painting);
  const browser::TabId first = openOpener("/first");
  ASSERT_NE(first, 0u);
  window_->model().openTabs({urlOf(server_, "/other")}, browser::Activation::keepsActive);
  const browser::TabId other = window_->model().shownTabIDs().back();
  ASSERT_TRUE(bringToFront(other));
  ASSERT_TRUE(bringToFront(first));
  const double before = settledMegabytes(first);
  constexpr int kReturns = 6;
  for (int i = 0; i < kReturns; ++i) {
    ASSERT_TRUE(bringToFront(other)) << "away " << i;
    ASSERT_TRUE(bringToFront(first)) << "back " << i;
  }
  constexpr double kAllowance = 10.0;  // MB
  const double last = waitForAtMost(first, before + kAllowance);
  EXPECT_LE(last, before + kAllowance) << "the tab's process holds " << last << " MB, " << before << " MB before "
                                       << kReturns << " returns to it";
}

// A pop-up closed with Ctrl+W while it shows an element in full screen is muted at once, and its
// scripts end as it closes: none of them runs on, reading itself visible, while the engine still
// holds its view.
TEST_F(FullScreenPopUpsTest, APopUpClosedFromFullScreenIsMutedAndItsScriptsEndAtOnce) {
  const browser::TabId opener = openOpener("/ticking-opener");
  const browser::TabId popUp = openPopUp(opener, "/ticking");
  ASSERT_NE(popUp, 0u) << popUpFailure_;
  ASSERT_TRUE(enterFullScreen(popUp));
  ASSERT_TRUE(testsupport::spinUntil([&] { return server_.requests("/tick").size() >= 3; }));
  base::GObjectPtr<WebKitWebView> view(WEBKIT_WEB_VIEW(g_object_ref(viewOf(popUp))));
  testsupport::typeChord({GDK_KEY_Control_L, GDK_KEY_w});
  ASSERT_TRUE(testsupport::spinUntil([&] { return window_->model().tab(popUp) == nullptr; }));
  EXPECT_TRUE(webkit_web_view_get_is_muted(view.get())) << "the closed pop-up is not muted";
  // The page gives way to a blank one at once. What it sent before the close may still arrive, and
  // a tick or two in the moment the blank page takes to come; none of those reads itself visible.
  const std::size_t atClose = server_.requests("/tick").size();
  constexpr std::size_t kInFlight = 2;
  constexpr std::size_t kAtMost = 4;  // 200 ms of ticks
  const auto ranOn = [&] {
    const auto ticks = server_.requests("/tick");
    if (ticks.size() > atClose + kAtMost) return true;
    for (std::size_t i = atClose + kInFlight; i < ticks.size(); ++i)
      if (ticks[i].query == "visible") return true;
    return false;
  };
  EXPECT_TRUE(testsupport::staysFalse(ranOn, 1500ms))
      << "the closed pop-up's scripts ran on: " << server_.requests("/tick").size() - atClose
      << " ticks after it closed, the last reading " << server_.requests("/tick").back().query;
}

// Pop-ups leave full screen each way there is, and their views go while their opener lives; then
// the opener goes: the web process they all shared ends, and the program outlives that end by long
// enough for the engine to have answered every view it still owed an answer.
TEST_F(FullScreenPopUpsTest, TheProgramOutlivesTheEndOfTheProcessItsFullScreenPopUpsShared) {
  const browser::TabId opener = openOpener();
  server_.page("/other", "<title>other</title>");
  window_->model().openTabs({urlOf(server_, "/other")}, browser::Activation::keepsActive);
  const browser::TabId other = window_->model().shownTabIDs().back();
  const std::optional<std::int32_t> pid = [&]() -> std::optional<std::int32_t> {
    const auto found = figures({opener});
    return found.contains(opener) ? std::optional(found.at(opener).pid) : std::nullopt;
  }();
  ASSERT_TRUE(pid.has_value());
  for (PopUpLeaving leaving :
       {PopUpLeaving::closeInFullScreen, PopUpLeaving::escapeThenClose, PopUpLeaving::restInFullScreen})
    ASSERT_EQ(popUpAndLeave(opener, PopUpFullScreen::shown, leaving), "") << static_cast<int>(leaving);
  ASSERT_EQ(viewsLeftBehind(), 0u) << "of the views of 3 pop-ups that left full screen";

  // The opener's page lives on in the meantime.
  ASSERT_TRUE(window_->model().tab(opener));
  EXPECT_FALSE(window_->model().tab(opener)->error.peek().has_value());
  EXPECT_EQ(evaluateInPage(viewOf(opener), "document.title"), "Opener");

  // Its tab closes, and the rested pop-up's: only a page of another process is left.
  for (browser::TabId id : window_->model().shownTabIDs())
    if (id != other) window_->model().closeTab(id, browser::WakeNext::no);
  ASSERT_EQ(window_->model().shownTabIDs(), std::vector<browser::TabId>{other});
  EXPECT_TRUE(testsupport::spinUntil([&] { return ::kill(*pid, 0) != 0; }, 20s)) << "the shared process never ended";
  // The engine learns of the end from its connection, on this main loop: a view it could not answer
  // would take the program down now.
  testsupport::spinFor(5s);
  EXPECT_TRUE(window_->window().get_visible());
  EXPECT_TRUE(testsupport::spinUntil([&] { return loaded(other); }));
}

}  // namespace
}  // namespace velmora::window::testing
