#include <X11/keysym.h>
#include <gio/gio.h>
#include <gtest/gtest.h>
#include <libsecret/secret.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "shell/base/tests/TemporaryFolder.hpp"
#include "tests/endtoend/DatabaseKeyItem.hpp"
#include "tests/endtoend/Program.hpp"
#include "tests/endtoend/QuitKeys.hpp"
#include "tests/endtoend/ScreenWindows.hpp"
#include "tests/support/MainLoop.hpp"
#include "tests/support/PrivateSecretService.hpp"
#include "tests/support/TestServer.hpp"

namespace velmora {
namespace {

using namespace std::chrono_literals;
using testsupport::spinUntil;

// The items the program keeps in the keyring under its database key's schema.
std::size_t keyItems() {
  GHashTable* any = g_hash_table_new(g_str_hash, g_str_equal);
  GList* found = secret_password_searchv_sync(&databaseKeySchema(), any, SECRET_SEARCH_ALL, nullptr, nullptr);
  g_hash_table_unref(any);
  const std::size_t count = g_list_length(found);
  g_list_free_full(found, g_object_unref);
  return count;
}

// The page widths that pages of "/three" reported, from the request with index `from` on.
std::vector<int> reportedWidths(const testsupport::TestServer& server, std::size_t from = 0) {
  std::vector<int> widths;
  const auto reports = server.requests("/width");
  for (std::size_t i = from; i < reports.size(); ++i) {
    if (reports[i].query.starts_with("w=")) widths.push_back(std::stoi(reports[i].query.substr(2)));
  }
  return widths;
}

// Whether a report from the request with index `from` on shows the page narrower than `width`, as
// a zoomed-in page is.
bool reportsZoomedIn(const testsupport::TestServer& server, int width, std::size_t from = 0) {
  for (int each : reportedWidths(server, from))
    if (each < width * 95 / 100) return true;
  return false;
}

TEST(EndToEnd, BrowsesQuitsAndFindsEverythingAgainOnTheNextStart) {
  testsupport::PrivateSecretService keyring;
  ASSERT_TRUE(keyring.ready()) << "the private Secret Service did not start";
  base::testing::TemporaryFolder home;
  testsupport::TestServer server;
  // The first page signs in: a cookie the site's pages send back, in this run and the next.
  server.respond("/one", {.body = "<title>One</title><p>one",
                          .headers = {{"Set-Cookie", "login=ann; Path=/; Max-Age=86400; HttpOnly"}}});
  server.page("/two", "<title>Two</title><p>two");
  // The page's width in its own pixels, each time it changes: a zoomed-in page is narrower.
  // It also asks for a script that the shipped EasyList blocks.
  server.page("/three",
              "<title>Three</title><p>three<script src='/js/flyad.js'></script><script>let last = 0; setInterval(() => "
              "{ if (innerWidth !== last) {"
              " last = innerWidth; fetch('/width?w=' + last); } }, 100);</script>");
  server.respond("/js/flyad.js", {.contentType = "text/javascript", .body = "window.adRan = true;"});
  const auto log = home / "velmora.log";
  int actualWidth = 0;

  {
    Program first(home.path(), keyring.address(), log, {server.url("/one"), server.url("/two")});
    ASSERT_TRUE(first.started());
    EXPECT_TRUE(spinUntil([&] { return server.hits("/one") >= 1 && server.hits("/two") >= 1; }, 60s)) << fileText(log);

    // A second start hands its address to the running program and ends. Addresses handed over
    // within half a second of the last ones open behind the active tab; this one is to come forward.
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    Program second(home.path(), keyring.address(), home / "second.log", {server.url("/three")});
    EXPECT_TRUE(second.waitForExit(30s));
    EXPECT_TRUE(spinUntil([&] { return server.hits("/three") >= 1; }, 30s)) << fileText(log);
    EXPECT_TRUE(spinUntil([&] { return fileText(log).find("from other apps: 1 web addresses") != std::string::npos; }))
        << fileText(log);

    // Zooming in is kept for the site.
    ASSERT_TRUE(spinUntil([&] { return !reportedWidths(server).empty(); }, 30s)) << fileText(log);
    actualWidth = reportedWidths(server).front();
    ASSERT_TRUE(pressZoomInKeys());
    EXPECT_TRUE(spinUntil([&] { return reportsZoomedIn(server, actualWidth); }, 30s)) << fileText(log);

    // The first start found the lists compiled when the program was built and compiled nothing.
    EXPECT_TRUE(spinUntil([&] { return fileText(log).find("Found the EasyPrivacy list") != std::string::npos; }, 60s))
        << fileText(log);
    EXPECT_EQ(fileText(log).find("Compiled the"), std::string::npos) << fileText(log);

    ASSERT_TRUE(spinUntil(newWindowTakesKeys)) << "no window took the keyboard";
    ASSERT_TRUE(pressQuitKeys());
    ASSERT_TRUE(first.waitForExit(20s)) << fileText(log);
    EXPECT_EQ(first.status(), 0);
    EXPECT_NE(fileText(log).find("wrote the session before quitting"), std::string::npos) << fileText(log);
    // The memory sampler ran while the window was shown and the quit stopped it.
    EXPECT_NE(fileText(log).find("memory: sampling once a second while a browser window is shown"), std::string::npos)
        << fileText(log);
    EXPECT_TRUE(
        std::regex_search(fileText(log), std::regex("quit: the memory sampler stopped after [1-9][0-9]* samples")))
        << fileText(log);
  }

  const std::string database = fileText(home / "data/velmora/velmora.db");
  ASSERT_GE(database.size(), 16u);
  EXPECT_NE(database.substr(0, 15), "SQLite format 3") << "the database on disk is not encrypted";

  const auto oneBefore = server.hits("/one");
  const auto threeBefore = server.hits("/three");
  const auto widthsBefore = server.requests("/width").size();
  const auto adBefore = server.hits("/js/flyad.js");
  {
    const auto again = home / "again.log";
    Program next(home.path(), keyring.address(), again, {});
    ASSERT_TRUE(next.started());
    EXPECT_TRUE(spinUntil([&] { return fileText(again).find("3 tabs to restore") != std::string::npos; }, 60s))
        << fileText(again);
    // The active tab, the address the second start handed over, loads again; the others rest.
    EXPECT_TRUE(spinUntil([&] { return server.hits("/three") > threeBefore; }, 60s)) << fileText(again);
    EXPECT_EQ(server.hits("/one"), oneBefore);
    // The login outlived the quit.
    const auto threes = server.requests("/three");
    ASSERT_FALSE(threes.empty());
    const auto cookie = threes.back().headers.find("cookie");
    EXPECT_TRUE(cookie != threes.back().headers.end() && cookie->second == "login=ann");
    // The page opens at the zoom level its site was left at.
    EXPECT_TRUE(spinUntil([&] { return reportsZoomedIn(server, actualWidth, widthsBefore); }, 30s)) << fileText(again);
    // The lists were found, not compiled again, and were in place before the page loaded.
    EXPECT_NE(fileText(again).find("Found the EasyList list"), std::string::npos) << fileText(again);
    EXPECT_EQ(fileText(again).find("Compiled the"), std::string::npos) << fileText(again);
    EXPECT_EQ(server.hits("/js/flyad.js"), adBefore);
  }

  EXPECT_EQ(keyItems(), 1u);
}

// The names of the files in a folder, in order.
std::vector<std::string> filesIn(const std::filesystem::path& folder) {
  std::error_code error;
  std::vector<std::string> names;
  for (auto it = std::filesystem::directory_iterator(folder, error);
       !error && it != std::filesystem::directory_iterator(); it.increment(error))
    names.push_back(it->path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Whether the engine is writing: one hidden private folder and nothing under the file's own name
// until the download has finished.
bool writesPrivately(const std::filesystem::path& folder) {
  const std::vector<std::string> names = filesIn(folder);
  return names.size() == 1 && names[0].starts_with(".velmora-downloads-");
}

// "long.bin": a download of about a minute, streamed in small chunks.
void serveLongDownload(testsupport::TestServer& server) {
  std::vector<std::string> chunks(600, std::string(64, 'x'));
  server.stream("/long.bin", chunks, 100ms,
                {.contentType = "application/octet-stream",
                 .headers = {{"Content-Disposition", "attachment; filename=\"long.bin\""}}});
}

// Answers the quit question on screen with "Stop and quit" (Return, its default button): the
// program stops its one download, writes the session and ends well.
void stopAndQuit(Program& program, const std::string& question, const std::filesystem::path& log) {
  ASSERT_TRUE(pointAtWindow(question));
  ASSERT_TRUE(spinUntil([&] { return takesKeys(question); })) << "the question never took the keyboard";
  ASSERT_TRUE(pressKey(XK_Return));
  ASSERT_TRUE(program.waitForExit(20s)) << fileText(log);
  EXPECT_EQ(program.status(), 0);
  EXPECT_NE(fileText(log).find("quit: stopping 1 running downloads"), std::string::npos) << fileText(log);
  EXPECT_NE(fileText(log).find("wrote the session before quitting"), std::string::npos) << fileText(log);
}

TEST(EndToEnd, QuittingWhileADownloadRunsAsksFirstAndKeepsDownloadingUntilTheUserAgrees) {
  testsupport::PrivateSecretService keyring;
  ASSERT_TRUE(keyring.ready()) << "the private Secret Service did not start";
  base::testing::TemporaryFolder home;
  const auto downloads = home / "Downloads";
  std::filesystem::create_directories(downloads);
  testsupport::TestServer server;
  // A page that starts a long download of its own once it has loaded.
  server.page("/start", "<title>Start</title><p>start<script>setTimeout(() => location = '/long.bin', 200);</script>");
  serveLongDownload(server);
  const auto log = home / "velmora.log";
  const std::string question = "Stop 1 download and quit?";

  Program program(home.path(), keyring.address(), log, {server.url("/start")});
  ASSERT_TRUE(program.started());
  ASSERT_TRUE(spinUntil([&] { return fileText(log).find("Started a download") != std::string::npos; }, 60s))
      << fileText(log);
  EXPECT_TRUE(writesPrivately(downloads)) << filesIn(downloads).size();

  // "Keep downloading" (Escape) keeps the program and its download.
  ASSERT_TRUE(spinUntil(newWindowTakesKeys)) << "no window took the keyboard";
  ASSERT_TRUE(pressQuitKeys());
  ASSERT_TRUE(spinUntil([&] { return windowShown(question); }, 20s)) << fileText(log);
  ASSERT_TRUE(pointAtWindow(question));
  ASSERT_TRUE(spinUntil([&] { return takesKeys(question); })) << "the question never took the keyboard";
  ASSERT_TRUE(pressKey(XK_Escape));
  EXPECT_TRUE(spinUntil([&] { return !windowShown(question); }, 20s));
  EXPECT_TRUE(spinUntil([&] { return fileText(log).find("quit: cancelled to keep downloading") != std::string::npos; }))
      << fileText(log);
  EXPECT_TRUE(testsupport::staysFalse([&] { return program.exited(); }, 2s)) << "the program quit all the same";
  EXPECT_EQ(fileText(log).find("Stopped a download"), std::string::npos) << fileText(log);
  EXPECT_TRUE(writesPrivately(downloads)) << filesIn(downloads).size();

  // "Stop and quit" (Return, the default button) stops it, removes its partial file and quits.
  ASSERT_TRUE(spinUntil(newWindowTakesKeys)) << "no window took the keyboard";
  ASSERT_TRUE(pressQuitKeys());
  ASSERT_TRUE(spinUntil([&] { return windowShown(question); }, 20s)) << fileText(log);
  stopAndQuit(program, question, log);
  EXPECT_TRUE(spinUntil([&] { return filesIn(downloads).empty(); })) << filesIn(downloads).size();
}

// Ctrl+Q with a page's alert in front quits as it does from the window: the question about the
// running download still comes first, shown over the alert, and "Stop and quit" ends the program.
TEST(EndToEnd, QuittingWithAPagesAlertInFrontAsksAboutDownloadsFirstAndQuits) {
  testsupport::PrivateSecretService keyring;
  ASSERT_TRUE(keyring.ready()) << "the private Secret Service did not start";
  base::testing::TemporaryFolder home;
  std::filesystem::create_directories(home / "Downloads");
  testsupport::TestServer server;
  // The page asks its question only once the download runs: a page held in an alert also holds back
  // the turning of its navigation into a download, so on a slow machine an alert that came first
  // kept the download from starting. The navigation cancels a request in flight: the page asks again.
  std::atomic<bool> downloadStarted = false;
  server.handle("/go", [&](const testsupport::Request&) {
    return testsupport::Response{.contentType = "text/plain", .body = downloadStarted ? "go" : "wait"};
  });
  server.page("/ask",
              "<title>Ask</title><p>ask<script>setTimeout(() => location = '/long.bin', 200);"
              "const ask = () => fetch('/go').then(r => r.text())"
              ".then(t => t === 'go' ? alert('Still here?') : setTimeout(ask, 200))"
              ".catch(() => setTimeout(ask, 200));"
              "setTimeout(ask, 300);</script>");
  serveLongDownload(server);
  const auto log = home / "velmora.log";
  // The alert's window is titled with the page's host and port.
  const std::string page = server.url("/ask");
  const std::string host = page.substr(page.find("://") + 3, page.find("/ask") - page.find("://") - 3);
  const std::string alert = host + " says";
  const std::string question = "Stop 1 download and quit?";

  Program program(home.path(), keyring.address(), log, {page});
  ASSERT_TRUE(program.started());
  ASSERT_TRUE(spinUntil([&] { return fileText(log).find("Started a download") != std::string::npos; }, 60s))
      << fileText(log);
  downloadStarted = true;
  ASSERT_TRUE(spinUntil([&] { return windowShown(alert); }, 30s)) << fileText(log);
  ASSERT_TRUE(pointAtWindow(alert));
  ASSERT_TRUE(spinUntil([&] { return takesKeys(alert); })) << "the window with the alert never took the keyboard";
  ASSERT_TRUE(pressKey(XK_q, Held::control));
  ASSERT_TRUE(spinUntil([&] { return windowShown(question); }, 20s)) << fileText(log);
  EXPECT_TRUE(windowShown(alert));
  EXPECT_FALSE(program.exited());

  stopAndQuit(program, question, log);
}

}  // namespace
}  // namespace velmora
