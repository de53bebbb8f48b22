#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "shell/base/tests/TemporaryFolder.hpp"
#include "shell/storage/tests/FullMount.hpp"
#include "shell/storage/tests/ReadOnlyMount.hpp"
#include "tests/endtoend/Program.hpp"
#include "tests/endtoend/QuitWithKeys.hpp"
#include "tests/endtoend/ScreenWindows.hpp"
#include "tests/support/AccessibleTree.hpp"
#include "tests/support/MainLoop.hpp"
#include "tests/support/PrivateSecretService.hpp"
#include "tests/support/TestServer.hpp"

// What the program does at its start with the data folder and the database it finds there: a
// database its key does not open, a data folder linked from elsewhere, a second program on the same
// profile, a home that cannot be written.
namespace velmora {
namespace {

using namespace std::chrono_literals;
using testsupport::PrivateSecretService;
using testsupport::spinUntil;

// Whether the program shows a text holding `part` (a label of its notice, say) to a screen reader.
[[nodiscard]] bool showsText(const Program& program, const std::string& bus, const std::string& part) {
  return spinUntil(
      [&] {
        auto tree = testsupport::readAccessibleTree(program.pid(), bus);
        if (!tree) return false;
        for (const auto& node : *tree)
          if (node.name.find(part) != std::string::npos) return true;
        return false;
      },
      60s);
}

class ProfileEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(keyring_.ready()) << "the private Secret Service did not start";
    server_.page("/one", "<title>One</title><p>one");
  }

  std::filesystem::path folder() const { return home_ / "data/velmora"; }

  // A start that opens "/one" and quits with Ctrl+Q once the page loaded.
  void startOpenAndQuit(const std::string& name, const Program::Environment& environment = {}) {
    const auto log = home_ / (name + ".log");
    Program program(home_.path(), keyring_.address(), log, {server_.url("/one")}, environment);
    ASSERT_TRUE(program.started());
    ASSERT_TRUE(spinUntil([&] { return server_.hits("/one") >= 1; }, 60s)) << fileText(log);
    quitWithKeys(program, log);
    EXPECT_TRUE(logHas(log, "wrote the session before quitting")) << fileText(log);
    EXPECT_FALSE(logHas(log, "storage: closed")) << fileText(log);
  }

  // A start with no addresses that brings the tab of "/one" back.
  void startAndFindTheTab(const std::string& name, const Program::Environment& environment = {}) {
    const auto log = home_ / (name + ".log");
    const auto hits = server_.hits("/one");
    Program program(home_.path(), keyring_.address(), log, {}, environment);
    ASSERT_TRUE(program.started());
    EXPECT_TRUE(spinUntil([&] { return logHas(log, "1 tabs to restore"); }, 60s)) << fileText(log);
    EXPECT_TRUE(spinUntil([&] { return server_.hits("/one") > hits; }, 60s)) << fileText(log);
    quitWithKeys(program, log);
    EXPECT_FALSE(logHas(log, "storage: closed")) << fileText(log);
  }

  // A start on a data home that cannot be written: the first window says the disk or folder
  // can't be written, and the database stays as it was.
  void startToldNotWritable(const std::string& name, const std::string& database) {
    const auto log = home_ / (name + ".log");
    Program program(home_.path(), keyring_.address(), log, {});
    ASSERT_TRUE(program.started());
    EXPECT_TRUE(spinUntil([] { return windowShown("Velmora can't open your saved data"); }, 60s)) << fileText(log);
    EXPECT_TRUE(showsText(program, keyring_.address(),
                          "The disk or folder that holds your saved data, “data/velmora” in your Home folder, can't "
                          "be written."))
        << fileText(log);
    EXPECT_EQ(fileText(folder() / "velmora.db"), database);
  }

  // A start that finds its saved data refused: the first window says so with `told`, and the
  // program's log with `logged`.
  void startAndBeTold(const std::string& name, const std::string& told, const std::string& logged) {
    const auto log = home_ / (name + ".log");
    Program program(home_.path(), keyring_.address(), log, {});
    ASSERT_TRUE(program.started());
    EXPECT_TRUE(spinUntil([] { return windowShown("Velmora can't open your saved data"); }, 60s)) << fileText(log);
    EXPECT_TRUE(showsText(program, keyring_.address(), told)) << fileText(log);
    EXPECT_TRUE(logHas(log, "storage: closed this launch: " + logged)) << fileText(log);
  }

  PrivateSecretService keyring_;
  base::testing::TemporaryFolder home_;
  testsupport::TestServer server_;
};

// Random bytes in place of the database: the start is not a first start in disguise. The first
// window says what happened and where the old file is.
TEST_F(ProfileEndToEnd, ADatabaseItsKeyDoesNotOpenIsToldWithTheFolderThatKeepsIt) {
  startOpenAndQuit("first");
  std::string garbage(16384, '\0');
  std::mt19937 bytes(63);
  for (char& byte : garbage) byte = static_cast<char>(bytes());
  for (const char* side : {"velmora.db-wal", "velmora.db-shm"}) std::filesystem::remove(folder() / side);
  {
    std::ofstream out(folder() / "velmora.db", std::ios::binary | std::ios::trunc);
    out << garbage;
  }

  const auto log = home_ / "garbage.log";
  Program program(home_.path(), keyring_.address(), log, {});
  ASSERT_TRUE(program.started());
  EXPECT_TRUE(spinUntil([&] { return logHas(log, "the old one was moved aside: its key didn't open it"); }, 60s))
      << fileText(log);
  EXPECT_TRUE(spinUntil([] { return windowShown("Velmora started with new saved data"); }, 60s)) << fileText(log);
  EXPECT_TRUE(showsText(program, keyring_.address(), "in the folder “data/velmora” in your Home folder"))
      << fileText(log);

  std::vector<std::filesystem::path> kept;
  for (const auto& entry : std::filesystem::directory_iterator(folder()))
    if (entry.path().filename().string().starts_with("velmora-unreadable-")) kept.push_back(entry.path());
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(fileText(kept.front()), garbage);
  EXPECT_TRUE(showsText(program, keyring_.address(), "“" + kept.front().filename().string() + "”"));
}

// The data folder moved to another disk and linked back: everything in it is kept through the link.
TEST_F(ProfileEndToEnd, ADataFolderThatIsALinkKeepsTheTabs) {
  const auto elsewhere = home_ / "other-disk/velmora";
  std::filesystem::create_directories(elsewhere);
  std::filesystem::create_directories(home_ / "data");
  std::filesystem::create_directory_symlink(elsewhere, folder());

  startOpenAndQuit("first");
  EXPECT_TRUE(std::filesystem::is_regular_file(elsewhere / "velmora.db"));
  startAndFindTheTab("second");
  EXPECT_TRUE(std::filesystem::is_symlink(folder()));
}

// A second program on the same home under another session bus (a second login of the same user):
// it finds the profile held, says so, and restores, opens and writes nothing of it. A lock left by
// a program that ended is taken over.
TEST_F(ProfileEndToEnd, ASecondProgramOnTheSameProfileOpensNothingOfIt) {
  startOpenAndQuit("before");
  const auto firstLog = home_ / "first.log";
  auto first = std::make_unique<Program>(home_.path(), keyring_.address(), firstLog, std::vector<std::string>{});
  ASSERT_TRUE(first->started());
  ASSERT_TRUE(spinUntil([&] { return logHas(firstLog, "1 tabs to restore"); }, 60s)) << fileText(firstLog);

  PrivateSecretService otherLogin(keyring_.home());
  ASSERT_TRUE(otherLogin.ready()) << "the second login's Secret Service did not start";
  const auto secondLog = home_ / "second.log";
  {
    Program second(home_.path(), otherLogin.address(), secondLog, {});
    ASSERT_TRUE(second.started());
    EXPECT_TRUE(spinUntil([&] { return logHas(secondLog, "storage: the first window tells"); }, 60s))
        << fileText(secondLog);
    EXPECT_TRUE(spinUntil([] { return windowShown("Velmora is already running with this profile"); }, 30s))
        << fileText(secondLog);
    EXPECT_TRUE(logHas(secondLog, "storage: closed this launch: another Velmora holds the profile"))
        << fileText(secondLog);
    EXPECT_FALSE(logHas(secondLog, "tabs to restore")) << fileText(secondLog);
    EXPECT_FALSE(logHas(secondLog, "moved aside")) << fileText(secondLog);
  }

  // The first program ends without quitting; its lock goes with it.
  first.reset();
  const auto afterLog = home_ / "after.log";
  Program after(home_.path(), keyring_.address(), afterLog, {});
  ASSERT_TRUE(after.started());
  EXPECT_TRUE(spinUntil([&] { return logHas(afterLog, "tabs to restore"); }, 60s)) << fileText(afterLog);
  quitWithKeys(after, afterLog);
  EXPECT_FALSE(logHas(afterLog, "storage: closed")) << fileText(afterLog);
}

// The data home on a disk mounted read-only: the user is told the disk or folder can't be written,
// not that the database can't be read.
TEST_F(ProfileEndToEnd, AReadOnlyDataHomeIsToldAsNotWritable) {
  startOpenAndQuit("first");
  const std::string database = fileText(folder() / "velmora.db");
  testing::ReadOnlyMount readOnly(home_ / "data");
  if (!readOnly.mounted()) GTEST_SKIP() << "no read-only mount here: " << readOnly.why();
  startToldNotWritable("read-only", database);
}

// The data home's disk filled up while the program was away: told the same way, never as a
// database that can't be read.
TEST_F(ProfileEndToEnd, AFullDiskAtTheStartIsToldAsNotWritable) {
  startOpenAndQuit("first");
  const std::string database = fileText(folder() / "velmora.db");
  testing::FullMount full(home_ / "data");
  if (!full.mounted()) GTEST_SKIP() << "no small disk here: " << full.why();
  startToldNotWritable("full", database);
}

// A home on a network disk whose file system has no file locks: the profile can't be held, and the
// program uses its saved data all the same, as it did before there was a lock.
TEST_F(ProfileEndToEnd, AFileSystemWithoutLocksKeepsTheSavedData) {
  const Program::Environment noLocks{{"LD_PRELOAD", VELMORA_NO_FILE_LOCKS}};
  startOpenAndQuit("first", noLocks);
  startAndFindTheTab("second", noLocks);
  EXPECT_TRUE(logHas(home_ / "second.log",
                     "storage: the profile can't be held, as its folder's file system takes "
                     "no locks (file error errno 37)"))
      << fileText(home_ / "second.log");
}

// Whatever stands at the lock file's name but a file of the user's that the user can read and
// write is told by its name, with what to do; the database beside it stays as it was. The test
// runs as root, which opens a file whatever its mode and owner: the program reads both itself.
TEST_F(ProfileEndToEnd, AStrayLockFileIsToldByItsName) {
  startOpenAndQuit("first");
  const std::string database = fileText(folder() / "velmora.db");
  const auto lock = folder() / "velmora.lock";
  struct Case {
    std::string name;
    std::function<void()> make;
    std::string logged;
  };
  const std::vector<Case> cases{
      {"link",
       [&] {
         std::ofstream(home_ / "elsewhere") << "not a lock";
         std::filesystem::create_symlink(home_ / "elsewhere", lock);
       },
       "the lock file velmora.lock is a link"},
      {"folder", [&] { std::filesystem::create_directory(lock); }, "the lock file velmora.lock is a folder"},
      {"mode-000",
       [&] {
         std::ofstream(lock).put('\n');
         std::filesystem::permissions(lock, std::filesystem::perms::none);
       },
       "the lock file velmora.lock can't be read and written by its owner"},
      {"another-user",
       [&] {
         std::ofstream(lock).put('\n');
         ASSERT_EQ(::chown(lock.c_str(), 65534, 65534), 0);
       },
       "the lock file velmora.lock belongs to another user"},
  };
  for (const Case& stray : cases) {
    SCOPED_TRACE(stray.name);
    std::filesystem::remove_all(lock);
    stray.make();
    startAndBeTold(stray.name, "The file “velmora.lock” in the folder “data/velmora” in your Home folder",
                   stray.logged);
    EXPECT_EQ(fileText(folder() / "velmora.db"), database);
  }
  EXPECT_EQ(fileText(home_ / "elsewhere"), "not a lock");
}

// A database that is itself a link is refused, as every link inside the folder is: followed, its
// log and index would be made beside the link's target, outside the folder.
TEST_F(ProfileEndToEnd, ADatabaseThatIsALinkIsRefusedAndTold) {
  startOpenAndQuit("first");
  for (const char* side : {"velmora.db-wal", "velmora.db-shm"}) std::filesystem::remove(folder() / side);
  const auto moved = home_ / "moved.db";
  std::filesystem::rename(folder() / "velmora.db", moved);
  std::filesystem::create_symlink(moved, folder() / "velmora.db");
  const std::string database = fileText(moved);

  startAndBeTold("linked",
                 "Your database, “velmora.db” in the folder “data/velmora” in your Home folder, or a file "
                 "beside it is a link",
                 "velmora.db is a link");
  EXPECT_EQ(fileText(moved), database);
  EXPECT_FALSE(std::filesystem::exists(home_ / "moved.db-wal"));
  EXPECT_FALSE(std::filesystem::exists(home_ / "moved.db-shm"));
}

// A data folder linked through a folder of another user, who could put another folder in its place
// at any time, is not followed: the start is told, and nothing is written there.
TEST_F(ProfileEndToEnd, ADataFolderLinkedThroughAnotherUsersFolderIsNotFollowed) {
  const auto theirs = home_ / "theirs";
  std::filesystem::create_directories(theirs / "velmora");
  ASSERT_EQ(::chown(theirs.c_str(), 65534, 65534), 0);
  std::filesystem::create_directories(home_ / "data");
  std::filesystem::create_directory_symlink(theirs / "velmora", folder());

  startAndBeTold("theirs", "belongs to another user, or is reached through a link or a folder that does.",
                 "file error errno 1");
  EXPECT_TRUE(std::filesystem::is_empty(theirs / "velmora"));
}

// The data folder is linked from another disk, and the link is pointed at another folder while the
// program runs: the lock, the database and the website data all stay in the folder the program
// started with, and nothing is written in the other one.
TEST_F(ProfileEndToEnd, ADataFolderLinkChangedWhileTheProgramRunsSplitsNothing) {
  server_.page("/keep",
               "<title>Keep</title><script>localStorage.setItem('kept', 'yes');"
               "document.cookie = 'kept=yes; max-age=3600';"
               "const open = indexedDB.open('kept'); open.onsuccess = () => fetch('/kept');</script>");
  const auto first = home_ / "disk-a/velmora";
  const auto second = home_ / "disk-b/velmora";
  std::filesystem::create_directories(first);
  std::filesystem::create_directories(second);
  std::filesystem::create_directories(home_ / "data");
  std::filesystem::create_directory_symlink(first, folder());

  const auto log = home_ / "running.log";
  Program program(home_.path(), keyring_.address(), log, {server_.url("/one")});
  ASSERT_TRUE(program.started());
  ASSERT_TRUE(spinUntil([&] { return server_.hits("/one") >= 1 && logHas(log, "tabs to restore"); }, 60s))
      << fileText(log);
  std::filesystem::remove(folder());
  std::filesystem::create_directory_symlink(second, folder());

  // Another start hands the running program a page that keeps website data.
  Program handing(home_.path(), keyring_.address(), home_ / "handing.log", {server_.url("/keep")});
  EXPECT_TRUE(handing.waitForExit(30s));
  ASSERT_TRUE(spinUntil([&] { return server_.hits("/kept") >= 1; }, 60s)) << fileText(log);
  quitWithKeys(program, log);

  EXPECT_TRUE(std::filesystem::is_empty(second)) << std::filesystem::directory_iterator(second)->path();
  for (const char* kept : {"velmora.db", "velmora.lock", "website-data"})
    EXPECT_TRUE(std::filesystem::exists(first / kept)) << kept;
}

}  // namespace
}  // namespace velmora
