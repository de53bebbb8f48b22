#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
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
bool showsText(const Program& program, const std::string& bus, const std::string& part) {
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
  void startOpenAndQuit(const std::string& name) {
    const auto log = home_ / (name + ".log");
    Program program(home_.path(), keyring_.address(), log, {server_.url("/one")});
    ASSERT_TRUE(program.started());
    ASSERT_TRUE(spinUntil([&] { return server_.hits("/one") >= 1; }, 60s)) << fileText(log);
    quitWithKeys(program, log);
    EXPECT_TRUE(logHas(log, "wrote the session before quitting")) << fileText(log);
    EXPECT_FALSE(logHas(log, "storage: closed")) << fileText(log);
  }

  // A start with no addresses that brings the tab of "/one" back.
  void startAndFindTheTab(const std::string& name) {
    const auto log = home_ / (name + ".log");
    const auto hits = server_.hits("/one");
    Program program(home_.path(), keyring_.address(), log, {});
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

}  // namespace
}  // namespace velmora
