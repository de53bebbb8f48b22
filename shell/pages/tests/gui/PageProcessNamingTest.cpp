/*
 * Checks which operating system process serves which page, using live web views and the real
 * /proc. The fixture opens pages in windows of their own and waits for each load, then the tests
 * wait for the web processes to report themselves. Those reports become a tab-to-process naming,
 * which a walk of this program's process tree has to confirm before figures are computed from it.
 * A second test ends a process and follows its report away and back again.
 */
#include <gmock/gmock.h>
#include <unistd.h>

#include <fstream>
#include <numeric>
#include <set>

#include "shell/memory/MemoryFigures.hpp"
#include "shell/memory/ProcessTree.hpp"
#include "shell/pages/memory/PageProcessNamer.hpp"
#include "shell/pages/memory/PageProcessReports.hpp"
#include "shell/pages/tests/gui/PagesGuiTest.hpp"

namespace velmora::pages::testing {
namespace {

// A process that is already gone gives an empty name, because the failed open leaves the string
// untouched.
std::string shortName(std::int32_t pid) {
  std::string name;
  std::getline(std::ifstream("/proc/" + std::to_string(pid) + "/comm"), name);
  return name;
}

class PageProcessNamingTest : public PagesGuiTest {
 protected:
  // Members are destroyed last to first, so the recorder disconnects its signals before the window
  // gives up the view.
  struct Page {
    WebViewRef view;
    std::unique_ptr<PageWindow> window;
    std::unique_ptr<LoadRecorder> loads;
  };

  Page open(const std::string& path) {
    server.page(path, "<title>" + path + "</title><p>" + path);
    Page page{factory->makeWebView(LoginGroup::shared()), nullptr, nullptr};
    page.window = std::make_unique<PageWindow>(page.view);
    page.loads = std::make_unique<LoadRecorder>(page.view.get());
    EXPECT_TRUE(loadAndWait(page.view.get(), server.url(path), *page.loads)) << path;
    return page;
  }
};

TEST_F(PageProcessNamingTest, ThreePagesGetTheirOwnWebProcessesAndTheTotalIsTheTreesSum) {
  std::vector<Page> pages;
  for (const char* path : {"/one", "/two", "/three"}) pages.push_back(open(path));
  // A finished load does not mean the report has arrived, so the test waits for every page before
  // naming.
  ASSERT_TRUE(testsupport::spinUntil([&] {
    return std::ranges::all_of(pages, [](const Page& p) { return reportedProcess(p.view.get()).has_value(); });
  })) << "a web process did not report itself";

  std::vector<std::pair<std::uint64_t, WebKitWebView*>> views;
  // Tabs are numbered from 1: the page at index 0 becomes tab 1, the one at index 2 tab 3.
  for (std::size_t i = 0; i < pages.size(); ++i) views.emplace_back(i + 1, pages[i].view.get());
  const memory::NamedProcesses named = namePageProcesses(views);
  ASSERT_EQ(named.reported.size(), 3u);

  auto [read, failure] = memory::ProcessTree("/proc", ::geteuid()).measure(::getpid(), named);
  ASSERT_TRUE(read.coalition.has_value()) << (failure ? failure->description() : "");
  ASSERT_EQ(read.tabs.size(), 3u) << "not every page's process was found in the tree";
  std::set<std::int32_t> processes;
  for (const auto& [tab, pid] : read.tabs) {
    EXPECT_THAT(*read.coalition, ::testing::Contains(pid)) << "tab " << tab;
    // The kernel keeps 15 characters of a process name, so the final "s" of WebKitWebProcess is
    // cut off.
    EXPECT_EQ(shortName(pid), "WebKitWebProces") << "tab " << tab;
    processes.insert(pid);
  }
  // The set drops duplicates: three tabs in two processes would leave two entries here.
  EXPECT_EQ(processes.size(), 3u) << "each view has a web process of its own";

  const auto figures = memory::MemoryFigures::make(read, memory::BudgetSetting{0, 16ull << 30});
  ASSERT_TRUE(figures.has_value());
  // A process whose footprint could not be read adds 0.
  const std::uint64_t sum = std::accumulate(read.processes.begin(), read.processes.end(), std::uint64_t{0},
                                            [](std::uint64_t total, const memory::MemoryRead::Process& process) {
                                              return total + process.footprint.value_or(0);
                                            });
  EXPECT_EQ(figures->bytes.total, sum);
  EXPECT_FALSE(figures->isEstimate);
  ASSERT_EQ(figures->bytes.tabs.size(), 3u);
  for (const auto& [tab, bytes] : figures->bytes.tabs) EXPECT_GT(bytes, 0u) << "tab " << tab;
  EXPECT_EQ(figures->tabs.size(), 3u);
}

TEST_F(PageProcessNamingTest, APageWhoseProcessEndedHasNoReport) {
  Page page = open("/ends");
  ASSERT_TRUE(testsupport::spinUntil([&] { return reportedProcess(page.view.get()).has_value(); }));
  bool ended = false;
  g_signal_connect(page.view.get(), "web-process-terminated",
                   G_CALLBACK(+[](WebKitWebView*, WebKitWebProcessTerminationReason, gpointer flag) {
                     *static_cast<bool*>(flag) = true;
                   }),
                   &ended);
  // The end is announced through the main loop, so the report is checked after the signal has set
  // the flag.
  webkit_web_view_terminate_web_process(page.view.get());
  ASSERT_TRUE(testsupport::spinUntil([&] { return ended; }));
  EXPECT_FALSE(reportedProcess(page.view.get()).has_value());

  // The next load starts a new process, which reports itself again.
  ASSERT_TRUE(loadAndWait(page.view.get(), server.url("/ends"), *page.loads));
  EXPECT_TRUE(testsupport::spinUntil([&] { return reportedProcess(page.view.get()).has_value(); }));
}

}  // namespace
}  // namespace velmora::pages::testing
