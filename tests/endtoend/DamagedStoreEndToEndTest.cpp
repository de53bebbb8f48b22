#include <X11/keysym.h>
#include <glib.h>
#include <gtest/gtest.h>

#include <algorithm>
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
    server_.page("/three", "<title>Three</title><p>three");
  }

  std::filesystem::path database() const { return home_ / "data/velmora/velmora.db"; }

  // A start that opens two pages and pins the front one, then quits with Ctrl+Q: the session holds
  // their tabs. The
  // database's log is then folded into its file, so that what is changed below is the whole file.
  void startBrowseAndQuit() {
    const auto log = home_ / "first.log";
    const auto one = server_.hits("/one");
    const auto two = server_.hits("/two");
    Program program(home_.path(), keyring_.address(), log, {server_.url("/one"), server_.url("/two")});
    ASSERT_TRUE(program.started());
    ASSERT_TRUE(spinUntil([&] { return server_.hits("/one") > one && server_.hits("/two") > two; }, 60s))
        << fileText(log);
    // A request is not yet a visit: both pages have loaded, and so are in the history, once the
    // sidebar shows their titles.
    ASSERT_TRUE(showsText(program, "One") && showsText(program, "Two")) << fileText(log);
    ProgramActions window(keyring_.address(), "/org/velmora/Velmora/window/1");
    ASSERT_TRUE(spinUntil([&] { return window.enabled("pin-tab") == true; }, 20s)) << fileText(log);
    ASSERT_TRUE(window.activate("pin-tab"));
    ASSERT_TRUE(spinUntil([&] { return logHas(log, "Pinned a tab"); }, 20s)) << fileText(log);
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

  // Whether the program shows a text holding `part` to a screen reader at this moment.
  [[nodiscard]] bool showsTextNow(const Program& program, const std::string& part) {
    auto tree = testsupport::readAccessibleTree(program.pid(), keyring_.address());
    if (!tree) return false;
    return std::ranges::any_of(*tree, [&](const auto& node) { return node.name.find(part) != std::string::npos; });
  }

  // The files in the data folder whose names start with `prefix`, without side files.
  std::vector<std::filesystem::path> keptFiles(const std::string& prefix) const {
    std::vector<std::filesystem::path> kept;
    for (const auto& entry : std::filesystem::directory_iterator(database().parent_path()))
      if (entry.path().filename().string().starts_with(prefix) && entry.path().extension() == ".db")
        kept.push_back(entry.path());
    return kept;
  }

  // Informational lines (the pinned tabs loaded) go to the log too.
  struct InformationalLines {
    InformationalLines() { g_setenv("G_MESSAGES_DEBUG", "Velmora", TRUE); }
    ~InformationalLines() { g_unsetenv("G_MESSAGES_DEBUG"); }
  } informational_;
  PrivateSecretService keyring_;
  base::testing::TemporaryFolder home_;
  std::optional<std::string> key_;
  testsupport::TestServer server_;
};

// Damage under one part of the saved data, and what the notice must say was lost.
struct DamagedPart {
  const char* what;
  std::vector<std::string> tables;
  const char* lost;
  // The pinned tabs of the start after: the one pinned after the notice, and the first run's
  // unless the damage took it.
  int pinnedAfter;
  // What comes back, and so must not be told as lost.
  const char* notLost;
};

// 8 KiB of random bytes over the pages of the saved windows, the pinned tabs or the Nests (each a
// small table on pages of its own), then two more starts. The first meets the damage: it keeps the
// damaged file beside the database, rebuilds the database from everything else and tells what was
// lost, and what the user does from then on (a page opened and pinned) is written at its quit
// without a question. The second brings that back without a notice; the history of the first run
// is still there.
TEST_F(DamagedStoreEndToEnd, AfterDamageIsToldWhatTheUserDoesIsKeptForTheNextStart) {
  const DamagedPart parts[] = {
      {"the saved windows",
       {"session_windows", "session_tabs"},
       "your windows and tabs from last time",
       2,
       "your pinned tabs"},
      {"the pinned tabs", {"pinned_tabs"}, "your pinned tabs", 1, "windows and tabs from last time"},
      {"the Nests", {"nests"}, "your Nests and their tabs", 2, "your pinned tabs"},
  };
  for (const DamagedPart& part : parts) {
    SCOPED_TRACE(part.what);
    // Each case starts as a first start, with logs of its own.
    for (const char* folder : {"data", "config", "cache"}) std::filesystem::remove_all(home_.path() / folder);
    for (const char* log : {"first.log", "damaged.log", "second.log", "after.log"})
      std::filesystem::remove(home_.path() / log);
    ASSERT_NO_FATAL_FAILURE(startBrowseAndQuit());
    std::string tables;
    for (const auto& table : part.tables) tables += std::string(tables.empty() ? "" : ", ") + "'" + table + "'";
    const auto pages =
        sqlOutput(database(), *key_, "SELECT rootpage FROM sqlite_master WHERE name IN (" + tables + ");");
    ASSERT_TRUE(pages) << "the sqlcipher client could not read the database";
    std::istringstream lines(*pages);
    std::mt19937 bytes(63);
    std::size_t damaged = 0;
    for (std::size_t page = 0; lines >> page; ++damaged) overwritePage(database(), page, bytes);
    ASSERT_EQ(damaged, part.tables.size()) << *pages;

    {
      const auto log = home_ / "damaged.log";
      Program program(home_.path(), keyring_.address(), log, {});
      ASSERT_TRUE(program.started());
      ASSERT_TRUE(spinUntil([] { return windowShown("Part of Velmora's saved data was damaged"); }, 60s))
          << fileText(log);
      EXPECT_TRUE(showsText(program, "What couldn't be read is gone: ")) << fileText(log);
      EXPECT_TRUE(showsText(program, part.lost)) << fileText(log);
      EXPECT_FALSE(showsTextNow(program, part.notLost)) << fileText(log);
      EXPECT_TRUE(showsText(program, "what you do from now on is saved as usual")) << fileText(log);
      const auto kept = keptFiles("velmora-damaged-");
      ASSERT_EQ(kept.size(), 1u) << "the damaged file is kept beside the database";
      EXPECT_TRUE(showsText(program, "The damaged file is kept as “" + kept.front().filename().string() + "”"));
      // What only names the damaged part went with it; everything else is there.
      const auto history = sqlOutput(database(), *key_, "SELECT count(*) FROM history_items;");
      EXPECT_EQ(history, std::optional<std::string>("2\n")) << "the history of the first run";

      // The user goes on: OK on the notice, a page from another program, pinned.
      ASSERT_TRUE(pointAtWindow("Part of Velmora's saved data was damaged"));
      ASSERT_TRUE(pressKey(XK_Return));
      ASSERT_TRUE(spinUntil([] { return !windowShown("Part of Velmora's saved data was damaged"); }, 20s));
      Program second(home_.path(), keyring_.address(), home_ / "second.log", {server_.url("/three")});
      ASSERT_TRUE(spinUntil([&] { return windowShownWith("Three"); }, 60s)) << fileText(log);
      ProgramActions window(keyring_.address(), "/org/velmora/Velmora/window/1");
      ASSERT_TRUE(spinUntil([&] { return window.enabled("pin-tab") == true; }, 20s)) << fileText(log);
      ASSERT_TRUE(window.activate("pin-tab"));
      ASSERT_TRUE(spinUntil([&] { return logHas(log, "Pinned a tab"); }, 20s)) << fileText(log);

      ProgramActions application(keyring_.address(), "/org/velmora/Velmora");
      ASSERT_TRUE(application.activate("quit"));
      ASSERT_TRUE(program.waitForExit(30s)) << fileText(log);
      EXPECT_EQ(program.status(), 0);
      EXPECT_TRUE(logHas(log, "quit: the session is written and the store is closed")) << fileText(log);
      EXPECT_FALSE(logHas(log, "asking whether to quit anyway")) << fileText(log);
    }

    const auto log = home_ / "after.log";
    Program program(home_.path(), keyring_.address(), log, {});
    ASSERT_TRUE(program.started());
    ASSERT_TRUE(spinUntil([] { return windowShownWith("Three"); }, 60s)) << "the pinned page came back\n"
                                                                         << fileText(log);
    EXPECT_TRUE(logHas(log, "loaded " + std::to_string(part.pinnedAfter) + " pinned tabs")) << fileText(log);
    EXPECT_FALSE(logHas(log, "damaged")) << fileText(log);
    EXPECT_FALSE(windowShown("Part of Velmora's saved data was damaged"));
    quitWithKeys(program, log);
    EXPECT_EQ(sqlOutput(database(), *key_, "SELECT count(*) FROM pinned_tabs WHERE url LIKE '%/three';"),
              std::optional<std::string>("1\n"));
    EXPECT_EQ(sqlOutput(database(), *key_, "SELECT count(*) FROM history_items;"), std::optional<std::string>("3\n"));
    EXPECT_EQ(keptFiles("velmora-damaged-").size(), 1u);
  }
}

// The page of the login groups damaged while Personal and Work shared their logins and Own had
// logins of its own, each with a site's cookie: after the repair at the next start, a page in
// each Nest is sent the cookie it had. The shared logins are never taken for a separate group
// that no folder holds, and the notice says that nothing was lost.
TEST_F(DamagedStoreEndToEnd, AfterTheLoginGroupsAreDamagedEachNestKeepsItsLogins) {
  // Cookies are set only in the run that sets them: the pages that set them come back with the
  // session, and must not set them again wherever they then run.
  bool setting = true;
  server_.handle("/set", [&setting](const testsupport::Request& request) {
    testsupport::Response response;
    response.body = "<title>Set " + request.query + "</title><p>set";
    if (setting) response.headers.push_back({"Set-Cookie", request.query + "; Path=/; Max-Age=86400"});
    return response;
  });
  server_.page("/read", "<title>Read</title><p>read");
  ASSERT_NO_FATAL_FAILURE(startBrowseAndQuit());
  const std::string ownGroup = "0A1B2C3D-4E5F-4A6B-8C7D-8E9FA0B1C2D3";
  ASSERT_TRUE(sqlOutput(database(), *key_,
                        "INSERT INTO nests (id, name, position, login_group_id, created_at) SELECT "
                        "'1F2E3D4C-5B6A-4978-8695-A4B3C2D1E0F9', 'Work', 1, id, 1 FROM login_groups WHERE kind = "
                        "'shared'; INSERT INTO login_groups (id, kind, created_at) VALUES ('" +
                            ownGroup +
                            "', 'separate', 1); INSERT INTO nests (id, name, position, login_group_id, created_at) "
                            "VALUES ('2A3B4C5D-6E7F-4081-9283-A4B5C6D7E8F9', 'Own', 2, '" +
                            ownGroup + "', 1);"));

  ProgramActions window(keyring_.address(), "/org/velmora/Velmora/window/1");
  // Shows the Nest of that number in the first window, then hands the program the address of
  // `path` with `query`, which opens in that Nest; answers once the server has the request.
  auto openInNest = [&](int nest, const std::string& path, const std::string& query) {
    const int before = server_.hits(path);
    if (!spinUntil([&] { return window.enabled("show-nest") == true; }, 20s)) return false;
    if (!window.activate("show-nest", nest)) return false;
    if (!spinUntil([&] { return window.intState("show-nest") == nest; }, 20s)) return false;
    Program handing(home_.path(), keyring_.address(), home_ / "handing.log", {server_.url(path + query)});
    return spinUntil([&] { return server_.hits(path) > before; }, 60s);
  };
  {
    const auto log = home_ / "cookies.log";
    Program program(home_.path(), keyring_.address(), log, {});
    ASSERT_TRUE(program.started());
    ASSERT_TRUE(showsText(program, "One")) << fileText(log);
    ASSERT_TRUE(openInNest(1, "/set", "?who=shared")) << fileText(log);
    ASSERT_TRUE(showsText(program, "Set who=shared")) << fileText(log);
    ASSERT_TRUE(openInNest(3, "/set", "?who=own")) << fileText(log);
    ASSERT_TRUE(showsText(program, "Set who=own")) << fileText(log);
    quitWithKeys(program, log);
  }
  setting = false;
  const auto websiteData = database().parent_path() / "website-data";
  ASSERT_TRUE(std::filesystem::is_directory(websiteData / "shared"));
  ASSERT_TRUE(std::filesystem::is_directory(websiteData / ownGroup));
  ASSERT_TRUE(sqlOutput(database(), *key_, "PRAGMA wal_checkpoint(TRUNCATE);"));
  const auto page = sqlOutput(database(), *key_, "SELECT rootpage FROM sqlite_master WHERE name = 'login_groups';");
  ASSERT_TRUE(page);
  std::mt19937 bytes(90);
  overwritePage(database(), std::stoul(*page), bytes);

  const auto log = home_ / "damaged.log";
  Program program(home_.path(), keyring_.address(), log, {});
  ASSERT_TRUE(program.started());
  ASSERT_TRUE(spinUntil([] { return windowShown("Part of Velmora's saved data was damaged"); }, 60s)) << fileText(log);
  EXPECT_TRUE(showsText(program, "Nothing in it was lost.")) << fileText(log);
  ASSERT_TRUE(pointAtWindow("Part of Velmora's saved data was damaged"));
  ASSERT_TRUE(pressKey(XK_Return));
  ASSERT_TRUE(spinUntil([] { return !windowShown("Part of Velmora's saved data was damaged"); }, 20s));
  // The separate group's website data stays where it was, and the shared data with it.
  EXPECT_TRUE(std::filesystem::is_directory(websiteData / ownGroup));
  const std::pair<int, const char*> nests[] = {{1, "who=shared"}, {2, "who=shared"}, {3, "who=own"}};
  for (const auto& [nest, cookie] : nests) {
    SCOPED_TRACE(nest);
    server_.forgetRequests();
    ASSERT_TRUE(openInNest(nest, "/read", "")) << fileText(log);
    const auto reads = server_.requests("/read");
    ASSERT_FALSE(reads.empty());
    const auto sent = reads.back().headers.find("cookie");
    EXPECT_EQ(sent == reads.back().headers.end() ? std::string("no cookie") : sent->second, cookie) << fileText(log);
  }
  quitWithKeys(program, log);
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
