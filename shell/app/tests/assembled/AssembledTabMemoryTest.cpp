#include <unistd.h>

#include <filesystem>

#include "shell/app/tests/assembled/AssembledAppFixture.hpp"
#include "shell/memory/MemorySampler.hpp"
#include "shell/memory/ProcessTree.hpp"
#include "shell/pages/WebPage.hpp"
#include "shell/pages/memory/PageProcessNamer.hpp"
#include "shell/pages/memory/PageProcessReports.hpp"

namespace velmora::app::testing {
namespace {

using namespace std::chrono_literals;

// A page that holds about 96 MB until it goes, and says so in its title once it holds it.
constexpr const char* heavyPage =
    "<title>growing</title><p>heavy<script>window.kept=[];"
    "for(let i=0;i<96;i++){const a=new Float64Array(131072);a.fill(i+1);window.kept.push(a);}"
    "document.title='grown';</script>";
constexpr std::uint64_t heldBytes = 96ull << 20;

// What memory a tab's page uses goes with the page: closing or resting the tab ends the page's web
// process within seconds, and the next reading no longer counts it.
class AssembledTabMemoryTest : public AssembledApp {
 protected:
  // The web process of the tab's page as the browser sees it (none until the page reported itself).
  static std::optional<std::int32_t> processOf(const browser::TabRef& tab) {
    auto* page = pages::WebPage::of(tab->navigator().get());
    if (page == nullptr || !pages::reportedProcess(page->view().get())) return std::nullopt;
    const memory::NamedProcesses named = pages::namePageProcesses({{tab->id, page->view().get()}});
    auto [read, failure] = memory::ProcessTree("/proc", ::geteuid()).measure(::getpid(), named);
    const auto found = read.tabs.find(tab->id);
    if (found == read.tabs.end()) return std::nullopt;
    return found->second;
  }

  static bool alive(std::int32_t pid) { return std::filesystem::exists("/proc/" + std::to_string(pid)); }

  // A fresh reading of the whole program.
  std::uint64_t readTotal() {
    const std::size_t before = run().samplesTaken();
    run().readMemoryNow();
    EXPECT_TRUE(testsupport::spinUntil([&] { return run().samplesTaken() > before; }, 20s));
    const auto& latest = run().sampler()->latest();
    return latest ? latest->bytes.total : 0;
  }

  struct Opened {
    browser::TabRef light;
    browser::TabRef heavy;
    std::int32_t pid = 0;
  };
  // A background tab on a light page and, in front of it, a tab on the heavy page; answers both tabs
  // and the heavy page's web process once the page holds its memory.
  Opened openHeavyTab(window::BrowserWindowController& window) {
    server_.page("/light", "<title>light</title><p>light");
    server_.page("/heavy", heavyPage);
    browser::TabRef light = load(window, server_.url("/light"));
    window.model().openAddress(*browser::Url::parse(server_.url("/heavy")), browser::TabChoice::newTab);
    browser::TabRef heavy = window.model().activeTab();
    EXPECT_TRUE(testsupport::spinUntil([&] { return heavy->page.peek().title == "grown"; }, 30s))
        << "the heavy page did not grow";
    std::optional<std::int32_t> pid;
    EXPECT_TRUE(testsupport::spinUntil([&] { return (pid = processOf(heavy)).has_value(); }, 20s))
        << "the heavy page's web process was not found";
    return {light, heavy, pid.value_or(0)};
  }
};

TEST_F(AssembledTabMemoryTest, ClosingATabEndsItsWebProcessAndTheReadingLetsGoOfIt) {
  window::BrowserWindowController& window = *front();
  run().setSamplerVisible(false);
  const auto [light, heavy, pid] = openHeavyTab(window);
  ASSERT_GT(pid, 0);
  const std::uint64_t withPage = readTotal();

  ASSERT_EQ(window.model().activeTab(), heavy);
  Gio::ActionGroup& actions = window.window();
  ASSERT_TRUE(testsupport::spinUntil([&] { return actions.get_action_enabled("close-tab"); }));
  actions.activate_action("close-tab");
  ASSERT_TRUE(testsupport::spinUntil([&] { return window.model().tab(heavy->id) == nullptr; }))
      << "the tab did not close";
  EXPECT_TRUE(testsupport::spinUntil([&] { return !alive(pid); }))
      << "the closed tab's web process still runs, holding its page's memory";
  const std::uint64_t afterClose = readTotal();
  EXPECT_LT(afterClose + heldBytes / 2, withPage)
      << "the reading still counts the closed page: " << withPage << " bytes before, " << afterClose << " after";
}

TEST_F(AssembledTabMemoryTest, RestingATabEndsItsWebProcessAndTheSitesNextPageGetsANewOne) {
  window::BrowserWindowController& window = *front();
  run().setSamplerVisible(false);
  const auto [light, heavy, pid] = openHeavyTab(window);
  ASSERT_GT(pid, 0);
  // Back to the light tab; the heavy one rests in the background.
  window.model().selectTab(light->id);
  ASSERT_NE(window.model().activeTab(), heavy);
  ASSERT_TRUE(base::runUntilDone(window.browser().resting().rest(heavy->id)));
  ASSERT_EQ(heavy->restState.peek(), browser::RestState::resting);
  EXPECT_TRUE(testsupport::spinUntil([&] { return !alive(pid); }))
      << "the rested tab's web process still runs, holding its page's memory";

  // The same site's next page starts in a process of its own, not in what the rested page left.
  window.model().openAddress(*browser::Url::parse(server_.url("/heavy")), browser::TabChoice::newTab);
  const browser::TabRef again = window.model().activeTab();
  ASSERT_TRUE(testsupport::spinUntil([&] { return again->page.peek().title == "grown"; }, 30s));
  std::optional<std::int32_t> next;
  ASSERT_TRUE(testsupport::spinUntil([&] { return (next = processOf(again)).has_value(); }, 20s));
  EXPECT_NE(*next, pid);
}

}  // namespace
}  // namespace velmora::app::testing
