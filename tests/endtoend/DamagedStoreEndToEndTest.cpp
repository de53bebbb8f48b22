#include <glib.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "shell/base/tests/TemporaryFolder.hpp"
#include "tests/endtoend/DatabaseKeyItem.hpp"
#include "tests/endtoend/Program.hpp"
#include "tests/endtoend/ProgramActions.hpp"
#include "tests/endtoend/QuitWithKeys.hpp"
#include "tests/endtoend/ScreenWindows.hpp"
#include "tests/support/AccessibleTree.hpp"
#include "tests/support/MainLoop.hpp"
#include "tests/support/PrivateSecretService.hpp"
#include "tests/support/TestServer.hpp"

// A database damaged while the program was away, as a failing disk or an interrupted copy leaves
// it: what the next start shows the user and what its quit says.
namespace velmora {
namespace {

using namespace std::chrono_literals;
using testsupport::PrivateSecretService;
using testsupport::spinUntil;

// SQLCipher's page size, which the database keeps.
constexpr std::size_t pageSize = 4096;

// What the sqlcipher client prints for `sql` on the database under `key`, after its "ok" line.
std::optional<std::string> sqlOutput(const std::filesystem::path& database, const std::string& key,
                                     const std::string& sql) {
  const std::string script = "PRAGMA key = \"x'" + key + "'\"; PRAGMA cipher_compatibility = 4; " + sql;
  const std::string path = database.string();
  const char* argv[] = {"sqlcipher", path.c_str(), script.c_str(), nullptr};
  gchar* out = nullptr;
  gint status = -1;
  if (!g_spawn_sync(nullptr, const_cast<gchar**>(argv), nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr, &out, nullptr,
                    &status, nullptr))
    return std::nullopt;
  std::string printed = out != nullptr ? out : "";
  g_free(out);
  if (!g_spawn_check_wait_status(status, nullptr)) return std::nullopt;
  if (printed.starts_with("ok\n")) printed.erase(0, 3);
  return printed;
}

// Random bytes, the same on every run, over whole pages of the file.
void overwritePage(const std::filesystem::path& file, std::size_t page, std::mt19937& bytes) {
  std::string noise(pageSize, '\0');
  for (char& byte : noise) byte = static_cast<char>(bytes() & 0xff);
  std::fstream out(file, std::ios::in | std::ios::out | std::ios::binary);
  out.seekp(static_cast<std::streamoff>((page - 1) * pageSize));
  out.write(noise.data(), static_cast<std::streamsize>(noise.size()));
}

class DamagedStoreEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(keyring_.ready()) << "the private Secret Service did not start";
    server_.page("/one", "<title>One</title><p>one");
    server_.page("/two", "<title>Two</title><p>two");
  }

  std::filesystem::path database() const { return home_ / "data/velmora/velmora.db"; }

  // A start that opens two pages, then quits with Ctrl+Q: the session holds their tabs. The
  // database's log is then folded into its file, so that what is changed below is the whole file.
  void startBrowseAndQuit() {
    const auto log = home_ / "first.log";
    Program program(home_.path(), keyring_.address(), log, {server_.url("/one"), server_.url("/two")});
    ASSERT_TRUE(program.started());
    ASSERT_TRUE(spinUntil([&] { return server_.hits("/one") >= 1 && server_.hits("/two") >= 1; }, 60s))
        << fileText(log);
    quitWithKeys(program, log);
    ASSERT_TRUE(logHas(log, "wrote the session before quitting")) << fileText(log);
    key_ = databaseKey();
    ASSERT_TRUE(key_) << "no database key in the keyring";
    ASSERT_TRUE(sqlOutput(database(), *key_, "PRAGMA wal_checkpoint(TRUNCATE);"));
    ASSERT_FALSE(std::filesystem::exists(database().string() + "-wal")) << "the log was not folded in";
  }

  // Whether the program shows a text holding `part` to a screen reader.
  [[nodiscard]] bool showsText(const Program& program, const std::string& part) {
    return spinUntil(
        [&] {
          auto tree = testsupport::readAccessibleTree(program.pid(), keyring_.address());
          if (!tree) return false;
          for (const auto& node : *tree)
            if (node.name.find(part) != std::string::npos) return true;
          return false;
        },
        60s);
  }

  PrivateSecretService keyring_;
  base::testing::TemporaryFolder home_;
  std::optional<std::string> key_;
  testsupport::TestServer server_;
};

// 8 KiB of random bytes over the two pages that hold the saved windows and their tabs. The start
// meets the damage before its first window exists; the window then tells it, saying the tabs of
// last time couldn't be read, and the quit's log says that no session was written.
TEST_F(DamagedStoreEndToEnd, DamageUnderTheSavedWindowsIsToldOnTheFirstWindow) {
  ASSERT_NO_FATAL_FAILURE(startBrowseAndQuit());
  const auto pages = sqlOutput(database(), *key_,
                               "SELECT rootpage FROM sqlite_master WHERE name IN ('session_windows', 'session_tabs');");
  ASSERT_TRUE(pages) << "the sqlcipher client could not read the database";
  std::istringstream lines(*pages);
  std::mt19937 bytes(63);
  int damaged = 0;
  for (std::size_t page = 0; lines >> page; ++damaged) overwritePage(database(), page, bytes);
  ASSERT_EQ(damaged, 2) << *pages;

  const auto log = home_ / "damaged.log";
  Program program(home_.path(), keyring_.address(), log, {});
  ASSERT_TRUE(program.started());
  EXPECT_TRUE(spinUntil([] { return windowShown("Part of Velmora's saved data is damaged"); }, 60s)) << fileText(log);
  EXPECT_TRUE(showsText(program, "your windows and tabs from last time couldn't be read")) << fileText(log);
  EXPECT_TRUE(logHas(log, "the session couldn't be read")) << fileText(log);

  ProgramActions application(keyring_.address(), "/org/velmora/Velmora");
  ASSERT_TRUE(application.activate("quit"));
  ASSERT_TRUE(program.waitForExit(30s)) << fileText(log);
  EXPECT_EQ(program.status(), 0);
  EXPECT_TRUE(logHas(log, "quit: the session of last time couldn't be read and stays as it was")) << fileText(log);
  EXPECT_FALSE(logHas(log, "the session is written")) << fileText(log);
}

// A database cut to half its length: the key still opens it, so the start tells it as damaged,
// never as a key that did not open it, and keeps the cut file aside unchanged.
TEST_F(DamagedStoreEndToEnd, ADatabaseCutToHalfItsLengthIsToldAsDamaged) {
  ASSERT_NO_FATAL_FAILURE(startBrowseAndQuit());
  std::filesystem::remove(database().string() + "-shm");
  std::filesystem::resize_file(database(), std::filesystem::file_size(database()) / 2 / pageSize * pageSize);
  const std::string cut = fileText(database());

  const auto log = home_ / "cut.log";
  Program program(home_.path(), keyring_.address(), log, {});
  ASSERT_TRUE(program.started());
  EXPECT_TRUE(spinUntil([&] { return logHas(log, "the old one was moved aside: it is damaged"); }, 60s))
      << fileText(log);
  EXPECT_TRUE(spinUntil([] { return windowShown("Velmora started with new saved data"); }, 60s)) << fileText(log);
  EXPECT_TRUE(showsText(program, "Velmora's database is damaged and couldn't be read.")) << fileText(log);
  EXPECT_FALSE(logHas(log, "its key didn't open it")) << fileText(log);

  std::vector<std::filesystem::path> kept;
  for (const auto& entry : std::filesystem::directory_iterator(database().parent_path()))
    if (entry.path().filename().string().starts_with("velmora-unreadable-") && entry.path().extension() == ".db")
      kept.push_back(entry.path());
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(fileText(kept.front()), cut);
}

}  // namespace
}  // namespace velmora
