#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "shell/base/tests/TemporaryFolder.hpp"
#include "tests/endtoend/Program.hpp"
#include "tests/endtoend/ProgramActions.hpp"
#include "tests/endtoend/ScreenWindows.hpp"
#include "tests/support/MainLoop.hpp"
#include "tests/support/PrivateSecretService.hpp"
#include "tests/support/TestServer.hpp"

// The store on a disk that fills up while the program runs, as the user meets it: changes told as
// not saved, and the quit.
namespace velmora {
namespace {

using namespace std::chrono_literals;
using testsupport::spinUntil;

// Whether a tracer is attached to the thread, as its status says.
bool threadTraced(const std::filesystem::path& status) {
  std::ifstream lines(status);
  std::string line;
  while (std::getline(lines, line))
    if (line.starts_with("TracerPid:")) return std::stoi(line.substr(10)) != 0;
  return false;
}

// Whether a tracer is attached to every thread of the process (`attached`), or to none of them.
bool traced(int pid, bool attached) {
  std::error_code error;
  for (const auto& thread : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error))
    if (threadTraced(thread.path() / "status") != attached) return false;
  return !error;
}

// While it lives, every positioned write of the running program (the store's page, journal and
// log writes; its own log lines go through other calls) fails with ENOSPC, as on a full disk: the
// system's strace, attached to all of its threads, answers those calls in the kernel's place.
class FullDisk {
 public:
  explicit FullDisk(int pid) : pid_(pid) {
    const std::string target = std::to_string(pid);
    const char* argv[] = {
        "strace", "-f",        "-qq", "-e",           "trace=pwrite64", "-e", "inject=pwrite64:error=ENOSPC",
        "-o",     "/dev/null", "-p",  target.c_str(), nullptr};
    tracer_ = g_subprocess_newv(argv, G_SUBPROCESS_FLAGS_NONE, nullptr);
    if (tracer_ != nullptr) attached_ = spinUntil([&] { return traced(pid_, true); }, 10s);
  }
  ~FullDisk() { end(); }
  FullDisk(const FullDisk&) = delete;
  FullDisk& operator=(const FullDisk&) = delete;

  bool attached() const { return attached_; }
  // The disk has room again: the tracer lets go of the program.
  void end() {
    if (tracer_ == nullptr) return;
    g_subprocess_send_signal(tracer_, SIGTERM);
    g_subprocess_wait(tracer_, nullptr, nullptr);
    g_object_unref(tracer_);
    tracer_ = nullptr;
    EXPECT_TRUE(spinUntil([&] { return traced(pid_, false); })) << "the tracer never let go of the program";
  }

 private:
  int pid_;
  GSubprocess* tracer_ = nullptr;
  bool attached_ = false;
};

bool straceInstalled() {
  gchar* found = g_find_program_in_path("strace");
  g_free(found);
  return found != nullptr;
}

bool logSays(const std::filesystem::path& log, const std::string& part) { return fileText(log).contains(part); }

const std::string unsaved = "Velmora can't save your changes";

// The notice of changes not saved comes; OK (Return) ends it.
void dismissUnsavedNotice(const std::filesystem::path& log) {
  ASSERT_TRUE(spinUntil([&] { return windowShown(unsaved); }, 20s)) << fileText(log);
  ASSERT_TRUE(pointAtWindow(unsaved));
  ASSERT_TRUE(pressKey(XK_Return));
  ASSERT_TRUE(spinUntil([&] { return !windowShown(unsaved); }));
}

// The quit asks whether to quit without the refused changes; Escape keeps Velmora open.
void keepOpenWhenAsked(const std::filesystem::path& log) {
  ASSERT_TRUE(spinUntil([&] { return logSays(log, "asking whether to quit anyway"); }, 20s)) << fileText(log);
  ASSERT_TRUE(spinUntil([&] { return windowShown(unsaved); })) << "no question";
  ASSERT_TRUE(pointAtWindow(unsaved));
  ASSERT_TRUE(pressKey(XK_Escape));
  ASSERT_TRUE(spinUntil([&] { return logSays(log, "quit: cancelled to keep Velmora open"); })) << fileText(log);
}

// The disk has room again: the next quit writes everything and ends the program.
void quitWithRoomAgain(FullDisk& full, ProgramActions& application, Program& program,
                       const std::filesystem::path& log) {
  full.end();
  ASSERT_TRUE(application.activate("quit"));
  ASSERT_TRUE(program.waitForExit(30s)) << fileText(log);
  EXPECT_EQ(program.status(), 0);
  EXPECT_TRUE(logSays(log, "quit: the session is written and the store is closed")) << fileText(log);
}

// The next start, until `started` says what it must have brought back; then its quit.
void startAgain(const testsupport::PrivateSecretService& keyring, const std::filesystem::path& home,
                const std::function<bool(const std::filesystem::path&)>& started) {
  const auto again = home / "velmora-again.log";
  Program program(home, keyring.address(), again, {});
  ASSERT_TRUE(program.started());
  EXPECT_TRUE(spinUntil([&] { return started(again); }, 60s)) << fileText(again);
  ProgramActions application(keyring.address(), "/org/velmora/Velmora");
  ASSERT_TRUE(spinUntil([&] { return application.enabled("quit").has_value(); }, 20s));
  ASSERT_TRUE(application.activate("quit"));
  EXPECT_TRUE(program.waitForExit(30s)) << fileText(again);
}

// Full disk, pin a tab, OK on the notice, quit at once: the quit tries the refused writes once
// more, and since the disk is still full it asks on the window; Escape keeps Velmora open. Once the
// disk has room the next quit writes everything, and the next start has the pinned tab.
TEST(StoreFullEndToEnd, QuittingWhileTheDiskIsFullAsksAndAfterwardsNothingIsLost) {
  if (!straceInstalled()) GTEST_SKIP() << "strace is not installed (scripts/setup installs it)";
  testsupport::PrivateSecretService keyring;
  ASSERT_TRUE(keyring.ready()) << "the private Secret Service did not start";
  base::testing::TemporaryFolder home;
  testsupport::TestServer server;
  server.page("/pin", "<title>Pin me</title><p>pin");
  const auto log = home / "velmora.log";
  // The loaded pinned tabs are an informational line; the program started here prints those too.
  struct InformationalLines {
    InformationalLines() { g_setenv("G_MESSAGES_DEBUG", "Velmora", TRUE); }
    ~InformationalLines() { g_unsetenv("G_MESSAGES_DEBUG"); }
  } informational;
  {
    Program program(home.path(), keyring.address(), log, {server.url("/pin")});
    ASSERT_TRUE(program.started());
    ASSERT_TRUE(spinUntil([] { return windowShownWith("Pin me"); }, 60s)) << fileText(log);
    ProgramActions window(keyring.address(), "/org/velmora/Velmora/window/1");
    ProgramActions application(keyring.address(), "/org/velmora/Velmora");
    ASSERT_TRUE(spinUntil([&] { return window.enabled("pin-tab") == true; }, 20s)) << fileText(log);

    FullDisk full(program.pid());
    ASSERT_TRUE(full.attached()) << "strace could not attach to the program";
    ASSERT_TRUE(window.activate("pin-tab"));
    ASSERT_NO_FATAL_FAILURE(dismissUnsavedNotice(log));

    ASSERT_TRUE(application.activate("quit"));
    ASSERT_NO_FATAL_FAILURE(keepOpenWhenAsked(log));
    EXPECT_FALSE(program.exited());
    EXPECT_FALSE(logSays(log, "the session is written")) << fileText(log);

    ASSERT_NO_FATAL_FAILURE(quitWithRoomAgain(full, application, program, log));
  }

  startAgain(keyring, home.path(),
             [](const std::filesystem::path& log) { return logSays(log, "loaded 1 pinned tabs"); });
}

// Full disk, a tab opened, the window's own close, "Keep Velmora open" (Escape): the window the
// user had stays, with the new tab in front and no page loaded again, rather than a window read
// back from the stored session the disk refused to update. Once the disk has room the next quit
// writes it, and the next start has the new tab in front.
TEST(StoreFullEndToEnd, KeepingVelmoraOpenAfterTheWindowsCloseKeepsTheWindowAsItWas) {
  if (!straceInstalled()) GTEST_SKIP() << "strace is not installed (scripts/setup installs it)";
  testsupport::PrivateSecretService keyring;
  ASSERT_TRUE(keyring.ready()) << "the private Secret Service did not start";
  base::testing::TemporaryFolder home;
  testsupport::TestServer server;
  server.page("/first", "<title>First page</title><p>first");
  server.page("/later", "<title>Later page</title><p>later");
  const auto log = home / "velmora.log";
  {
    Program program(home.path(), keyring.address(), log, {server.url("/first")});
    ASSERT_TRUE(program.started());
    ASSERT_TRUE(spinUntil([] { return windowShownWith("First page"); }, 60s)) << fileText(log);
    ProgramActions window(keyring.address(), "/org/velmora/Velmora/window/1");
    ProgramActions application(keyring.address(), "/org/velmora/Velmora");
    ASSERT_TRUE(spinUntil([&] { return window.enabled("close").has_value(); }, 20s)) << fileText(log);
    // The session with the first page is stored before the disk fills (two seconds after a change).
    // The program tells no such write, so the test gives it time.
    testsupport::spinFor(5s);

    FullDisk full(program.pid());
    ASSERT_TRUE(full.attached()) << "strace could not attach to the program";
    // A second start hands its address over: a new tab in front, whose session write is refused.
    Program second(home.path(), keyring.address(), home / "second.log", {server.url("/later")});
    EXPECT_TRUE(second.waitForExit(30s));
    ASSERT_TRUE(spinUntil([] { return windowShownWith("Later page"); }, 30s)) << fileText(log);
    ASSERT_NO_FATAL_FAILURE(dismissUnsavedNotice(log));
    const int firstLoads = server.hits("/first");

    // The window's close, as its close button does.
    ASSERT_TRUE(window.activate("close"));
    ASSERT_NO_FATAL_FAILURE(keepOpenWhenAsked(log));
    EXPECT_TRUE(spinUntil([] { return windowShownWith("Later page"); }))
        << "the window came back without the tab it had in front";
    EXPECT_TRUE(testsupport::staysFalse([&] { return server.hits("/first") != firstLoads; }, 2s))
        << "the window's pages were loaded again";
    EXPECT_EQ(server.hits("/first"), firstLoads) << "the window's pages were loaded again";
    EXPECT_FALSE(program.exited());

    ASSERT_NO_FATAL_FAILURE(quitWithRoomAgain(full, application, program, log));
  }

  startAgain(keyring, home.path(), [](const std::filesystem::path&) { return windowShownWith("Later page"); });
}

}  // namespace
}  // namespace velmora
