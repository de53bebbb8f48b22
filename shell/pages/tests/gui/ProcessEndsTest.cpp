#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <fstream>
#include <optional>
#include <string>

#include "shell/base/LogRecorder.hpp"
#include "shell/pages/WebProcessEnds.hpp"
#include "shell/pages/memory/PageProcessReports.hpp"
#include "shell/pages/tests/gui/PagesGuiTest.hpp"
#include "shell/pages/tests/gui/StoppedProcesses.hpp"

namespace velmora::pages::testing {
namespace {

using testsupport::TestServer;

// Counts the ends of one view's web process.
class ProcessEndCounter {
 public:
  explicit ProcessEndCounter(WebKitWebView* view) : view_(view) {
    handler_ = g_signal_connect(view, "web-process-terminated",
                                G_CALLBACK(+[](WebKitWebView*, WebKitWebProcessTerminationReason, gpointer self) {
                                  ++static_cast<ProcessEndCounter*>(self)->ends;
                                }),
                                this);
  }
  ~ProcessEndCounter() { g_signal_handler_disconnect(view_, handler_); }
  ProcessEndCounter(const ProcessEndCounter&) = delete;
  ProcessEndCounter& operator=(const ProcessEndCounter&) = delete;

  int ends = 0;

 private:
  WebKitWebView* view_;
  gulong handler_ = 0;
};

// The process id, as this program sees it, of the web process that reported itself so.
std::optional<int> hostPid(const memory::ProcessIdentity& reported) {
  for (int pid : webProcesses()) {
    std::array<char, 64> link{};
    const std::string path = "/proc/" + std::to_string(pid) + "/ns/pid";
    const ssize_t length = ::readlink(path.c_str(), link.data(), link.size() - 1);
    if (length <= 0 || memory::pidNamespaceFromLink(std::string_view(link.data(), static_cast<std::size_t>(length))) !=
                           reported.pidNamespace)
      continue;
    // The last number of NSpid counts in the process's own namespace.
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
      if (!line.starts_with("NSpid:")) continue;
      if (std::stoi(line.substr(line.find_last_of(" \t") + 1)) == reported.pidInNamespace) return pid;
    }
  }
  return std::nullopt;
}

class ProcessEndsTest : public PagesGuiTest {
 protected:
  struct Page {
    WebViewRef view;
    std::unique_ptr<PageWindow> window;
    std::unique_ptr<LoadRecorder> loads;
  };

  Page make() {
    Page page{factory->makeWebView(LoginGroup::shared()), nullptr, nullptr};
    page.window = std::make_unique<PageWindow>(page.view);
    page.loads = std::make_unique<LoadRecorder>(page.view.get());
    return page;
  }
};

enum class HowItEnds { crash, endedByVelmora };

// Every end of a page's web process is logged with the engine's reason, and when Velmora ended it,
// with why; the line names the process the page reported.
TEST_F(ProcessEndsTest, EveryEndOfAWebProcessIsLoggedWithItsReason) {
  server.page("/page", "<title>page</title><p>page");
  struct Case {
    HowItEnds how;
    GLogLevelFlags level;
    std::string words;
  };
  const Case cases[] = {
      {HowItEnds::crash, G_LOG_LEVEL_WARNING, "it crashed"},
      {HowItEnds::endedByVelmora, G_LOG_LEVEL_MESSAGE,
       "Velmora ended it because the page closed after full screen was the last one in it"},
  };
  for (const Case& c : cases) {
    Page page = make();
    ASSERT_TRUE(loadAndWait(page.view.get(), server.url("/page"), *page.loads));
    ASSERT_TRUE(testsupport::spinUntil([&] { return reportedProcess(page.view.get()).has_value(); }));
    const memory::ProcessIdentity process = *reportedProcess(page.view.get());
    const std::string expected = "A page's web process ended: " + c.words + " (process " +
                                 std::to_string(process.pidInNamespace) + " of pid namespace " +
                                 std::to_string(process.pidNamespace) + ", page <private>)";
    log::LogRecorder recorder;
    ProcessEndCounter ends(page.view.get());
    if (c.how == HowItEnds::crash) {
      const std::optional<int> pid = hostPid(process);
      ASSERT_TRUE(pid) << "the page's web process was not found";
      ::kill(*pid, SIGKILL);
    } else {
      endWebProcess(page.view.get(), OwnEnd::closedAfterFullScreen);
    }
    ASSERT_TRUE(testsupport::spinUntil([&] { return ends.ends > 0; })) << c.words;
    EXPECT_EQ(recorder.lines(), (std::vector<log::LogRecorder::Line>{{"pages", c.level, expected}}));
  }
}

// Two tabs that were never opened from one another come to share a web process: the first leaves
// its site for another, the second opens the first's site in the process the first left (the engine
// keeps it for the way back), and the first goes back into it. The second, once in full screen, is
// let go just as the first's way back commits, before the first has said where its page now lives
// (the process is held still, as a busy machine holds it): the process they share goes on, and so
// does the first's page.
TEST_F(ProcessEndsTest, AViewLetGoNeverEndsTheProcessAnUnrelatedPageHasJustComeBackTo) {
  server.page("/first", "<title>first</title><p>first");
  server.page("/elsewhere", "<title>elsewhere</title><p>elsewhere");
  server.page("/second", "<title>second</title><p>second");
  Page live = make();
  ASSERT_TRUE(loadAndWait(live.view.get(), server.url("/first"), *live.loads));
  ASSERT_TRUE(loadAndWait(live.view.get(), server.url("/elsewhere", TestServer::Host::Localhost), *live.loads));
  Page closed = make();
  ASSERT_TRUE(loadAndWait(closed.view.get(), server.url("/second"), *closed.loads));
  ASSERT_TRUE(testsupport::spinUntil([&] { return reportedProcess(closed.view.get()).has_value(); }));
  const memory::ProcessIdentity shared = *reportedProcess(closed.view.get());
  const std::optional<int> sharedPid = hostPid(shared);
  ASSERT_TRUE(sharedPid) << "the second page's web process was not found";

  struct LetGo {
    ViewRegistry* registry;
    WebViewRef view;
    int pid;
    std::optional<StoppedProcesses> held;
  } letGo{&factory->registry(), std::move(closed.view), *sharedPid, std::nullopt};
  closed.loads.reset();
  closed.window.reset();
  const gulong committed = g_signal_connect(
      live.view.get(), "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer data) {
        auto* self = static_cast<LetGo*>(data);
        if (event != WEBKIT_LOAD_COMMITTED || !self->view) return;
        self->held.emplace(std::vector<int>{self->pid});
        self->registry->letGoAfterFullScreen(std::move(self->view), FullScreenNow::no);
      }),
      &letGo);
  ProcessEndCounter ends(live.view.get());
  webkit_web_view_go_back(live.view.get());
  ASSERT_TRUE(testsupport::spinUntil([&] { return !letGo.view; })) << "the first page never went back";
  g_signal_handler_disconnect(live.view.get(), committed);
  testsupport::spinFor(1s);
  letGo.held.reset();
  testsupport::spinFor(1s);
  EXPECT_EQ(ends.ends, 0) << "the process the first page had come back to was ended";
  EXPECT_EQ(evaluate(live.view.get(), "document.title"), "first");
  EXPECT_TRUE(testsupport::spinUntil([&] { return reportedProcess(live.view.get()) == shared; }))
      << "the two pages did not share a process";
}

}  // namespace
}  // namespace velmora::pages::testing
