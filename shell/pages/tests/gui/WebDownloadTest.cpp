#include <fstream>

#include "shell/base/Clock.hpp"
#include "shell/downloads/Downloads.hpp"
#include "shell/pages/downloads/WebDownload.hpp"
#include "shell/pages/tests/gui/ObserverFixture.hpp"
#include "tests/support/Display.hpp"
#include "tests/support/MainLoop.hpp"

namespace velmora::pages::testing {
namespace {

using namespace std::chrono_literals;
using downloads::DownloadState;

std::string read(const std::filesystem::path& file) {
  std::ifstream in(file);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class WebDownloadTest : public PageObserverTest {
 protected:
  // Downloads the address through the view's session, as the page menu's download does.
  void download(const std::string& path) {
    WebKitDownload* started = webkit_web_view_download_uri(view.get(), server.url(path).c_str());
    saveDownload(list, started, std::nullopt);
    g_object_unref(started);
  }
  const downloads::DownloadItem& newest() const { return list.items().peek().front(); }
  bool newestIs(DownloadState state) const { return !list.items().peek().empty() && newest().state == state; }

  testsupport::TemporaryFolder folder;
  base::SystemClock clock;
  downloads::Downloads list{folder.path(), clock};
};

TEST_F(WebDownloadTest, ASecondDownloadOfOneNameGetsTheNextFreeName) {
  server.attachment("/file", "report.txt", "plain words", "text/plain");
  download("/file");
  ASSERT_TRUE(testsupport::spinUntil([&] { return newestIs(DownloadState::finished); }));
  download("/file");
  ASSERT_TRUE(
      testsupport::spinUntil([&] { return list.items().peek().size() == 2 && newestIs(DownloadState::finished); }));
  EXPECT_EQ(read(folder.path() / "report.txt"), "plain words");
  EXPECT_EQ(read(folder.path() / "report 2.txt"), "plain words");
  EXPECT_EQ(newest().name, "report 2.txt");
  EXPECT_EQ(newest().received, 11u);
  EXPECT_EQ(newest().host, "127.0.0.1");
}

TEST_F(WebDownloadTest, ADownloadHandedOverTwiceIsSavedOnce) {
  server.attachment("/file", "report.txt", "plain words", "text/plain");
  WebKitDownload* started = webkit_web_view_download_uri(view.get(), server.url("/file").c_str());
  saveDownload(list, started, std::nullopt);
  saveDownload(list, started, std::nullopt);
  g_object_unref(started);
  ASSERT_TRUE(testsupport::spinUntil([&] { return newestIs(DownloadState::finished); }));
  EXPECT_EQ(list.items().peek().size(), 1u);
  EXPECT_EQ(read(folder.path() / "report.txt"), "plain words");
}

TEST_F(WebDownloadTest, ANotFoundAnswerFailsAndLeavesNoFile) {
  server.fail("/missing", 404);
  download("/missing");
  // The engine asks for a destination before it sees the status, so the item exists and fails.
  ASSERT_TRUE(testsupport::spinUntil([&] { return newestIs(DownloadState::failed); }));
  EXPECT_EQ(list.taskCount(), 0u);
  EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

TEST_F(WebDownloadTest, StoppingMidwayLeavesNoFile) {
  server.stream("/slow", std::vector<std::string>(40, std::string(1000, 'x')), 100ms,
                {.contentType = "application/octet-stream",
                 .headers = {{"Content-Disposition", "attachment; filename=\"slow.bin\""}}});
  download("/slow");
  ASSERT_TRUE(testsupport::spinUntil([&] { return newestIs(DownloadState::running) && newest().received > 0; }));
  list.stop(newest().id);
  ASSERT_TRUE(testsupport::spinUntil([&] { return list.taskCount() == 0; }));
  EXPECT_EQ(newest().state, DownloadState::stopped);
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "slow.bin"));
}

TEST_F(WebDownloadTest, AnAttachmentFromAPageEndsUpInTheList) {
  server.attachment("/file", "notes.txt", "some notes", "text/plain");
  server.page("/", "<title>links</title><a id='link' href='/file'>notes</a>");
  PageCallbacks callbacks = recordInto(reports);
  callbacks.onDownload = [&](WebKitDownload* started, const std::optional<browser::Url>& page, bool) {
    saveDownload(list, started, page);
  };
  observer = std::make_unique<PageObserver>(view, std::move(callbacks), browser::FormResubmission::asks, 60s);
  loadAndWaitForEnd(server.url("/"));
  click("link");
  ASSERT_TRUE(testsupport::spinUntil([&] { return newestIs(DownloadState::finished); }));
  EXPECT_EQ(read(folder.path() / "notes.txt"), "some notes");
  EXPECT_EQ(newest().host, "127.0.0.1");
}

}  // namespace
}  // namespace velmora::pages::testing
