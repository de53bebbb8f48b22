#include <glib.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "shell/updates/engine/VersionUse.hpp"
#include "tests/gui/RunningApp.hpp"
#include "tests/support/FolderLockHolder.hpp"
#include "tests/support/TestFolders.hpp"

namespace {

namespace fs = std::filesystem;
using velmora::testsupport::RunningApp;

// A home folder of the test's own, where scripts/install puts the build as a user runs it.
class TestHome {
 public:
  TestHome() {
    char pattern[] = "/tmp/velmora-home-XXXXXX";
    home = ::mkdtemp(pattern);
    root = home / ".local/lib/velmora";
    environment = {"HOME=" + home.string(), "XDG_DATA_HOME=" + (home / ".local/share").string(),
                   "XDG_CONFIG_HOME=" + (home / ".config").string(), "XDG_CACHE_HOME=" + (home / ".cache").string()};
  }
  ~TestHome() { fs::remove_all(home); }
  TestHome(const TestHome&) = delete;
  TestHome& operator=(const TestHome&) = delete;

  // Runs scripts/install --from the build, with `more` added to its environment; answers what it
  // printed, or a failure.
  ::testing::AssertionResult install(std::string* printed = nullptr, const std::vector<std::string>& more = {}) const {
    const std::string script = velmora::testsupport::sourceFolder().string() + "/scripts/install";
    const std::string from = fs::path(VELMORA_APP_PATH).parent_path().parent_path().string();
    const char* argv[] = {script.c_str(), "--from", from.c_str(), nullptr};
    gchar** env = g_get_environ();
    std::vector<std::string> all = environment;
    all.insert(all.end(), more.begin(), more.end());
    for (const std::string& entry : all) {
      const auto equals = entry.find('=');
      env = g_environ_setenv(env, entry.substr(0, equals).c_str(), entry.substr(equals + 1).c_str(), TRUE);
    }
    int status = 0;
    char* out = nullptr;
    char* err = nullptr;
    const bool ran = g_spawn_sync(nullptr, const_cast<char**>(argv), env, G_SPAWN_DEFAULT, nullptr, nullptr, &out, &err,
                                  &status, nullptr);
    g_strfreev(env);
    const std::string said = std::string(out != nullptr ? out : "") + (err != nullptr ? err : "");
    g_free(out);
    g_free(err);
    if (printed != nullptr) *printed = said;
    if (!ran || !g_spawn_check_wait_status(status, nullptr)) return ::testing::AssertionFailure() << said;
    return ::testing::AssertionSuccess();
  }

  // Installs the build, then puts it in use as an earlier release installed it: as version 0.0.9,
  // below this one. Answers the build's version.
  std::string installAnOlderVersion() const {
    EXPECT_TRUE(install());
    const std::string version = fs::read_symlink(root / "current").string();
    fs::rename(root / version, root / "0.0.9");
    fs::create_directory_symlink("0.0.9", root / "current-new");
    fs::rename(root / "current-new", root / "current");
    return version;
  }

  fs::path home;
  fs::path root;
  std::vector<std::string> environment;
};

// The program a process runs, as /proc shows it: " (deleted)" follows a program removed under it.
std::string programOf(pid_t pid) {
  std::error_code error;
  return fs::read_symlink("/proc/" + std::to_string(pid) + "/exe", error).string();
}

// Whether a version's folder holds what the launcher starts and what the program loads.
bool whole(const fs::path& version) {
  return fs::is_regular_file(version / "lib/velmora/velmora") &&
         fs::is_regular_file(version / "lib/velmora/libvelmora_core.so") &&
         fs::is_regular_file(version / "lib/velmora/web-process-extensions/velmora-process-report.so");
}

// scripts/install, as a user runs it, into a home folder of the test's own; then the installed
// program starts from its launcher.
TEST(InstalledApp, StartsFromWhereScriptsInstallPutsIt) {
  const TestHome home;
  ASSERT_TRUE(home.install());

  const fs::path& root = home.root;
  const fs::path version = fs::read_symlink(root / "current");
  EXPECT_TRUE(whole(root / version));
  EXPECT_EQ(fs::read_symlink(home.home / ".local/bin/velmora"), root / "current/bin/velmora");
  std::ifstream desktop(home.home / ".local/share/applications/org.velmora.Velmora.desktop");
  const std::string entry((std::istreambuf_iterator<char>(desktop)), {});
  EXPECT_NE(entry.find("Exec=\"" + (root / "current/bin/velmora").string() + "\" %U"), std::string::npos) << entry;
  EXPECT_TRUE(fs::is_regular_file(home.home / ".local/share/icons/hicolor/scalable/apps/org.velmora.Velmora.svg"));

  {
    RunningApp app((home.home / ".local/bin/velmora").string(), home.environment);
    ASSERT_TRUE(app.started());
    EXPECT_TRUE(app.waitForLine("opened 1 windows", std::chrono::seconds(90))) << app.log();
  }
}

// Installing while Velmora runs takes nothing away from under it. A build without an update key
// (what scripts/install makes by default) runs an older version: installing this one keeps the
// older folder. Then it runs this version, and another program holds the folder as a build with a
// key does: installing the same version again puts the new tree in place, and the copy they run
// from stays until nothing runs from it.
TEST(InstalledApp, InstallingWhileVelmoraRunsRemovesNothingItRunsFrom) {
  const TestHome home;
  const fs::path& root = home.root;
  const std::string version = home.installAnOlderVersion();
  const std::string launcher = (home.home / ".local/bin/velmora").string();

  {
    RunningApp older(launcher, home.environment);
    ASSERT_TRUE(older.waitForLine("opened 1 windows", std::chrono::seconds(90))) << older.log();
    ASSERT_EQ(programOf(older.pid()), (root / "0.0.9/lib/velmora/velmora").string());
    std::string said;
    ASSERT_TRUE(home.install(&said));
    EXPECT_EQ(fs::read_symlink(root / "current"), version);
    EXPECT_TRUE(whole(root / version));
    EXPECT_TRUE(whole(root / "0.0.9"));
    EXPECT_EQ(programOf(older.pid()), (root / "0.0.9/lib/velmora/velmora").string());
    EXPECT_NE(said.find("Velmora 0.0.9 is still running"), std::string::npos) << said;
  }

  {
    RunningApp running(launcher, home.environment);
    ASSERT_TRUE(running.waitForLine("opened 1 windows", std::chrono::seconds(90))) << running.log();
    const std::string program = programOf(running.pid());
    ASSERT_EQ(program, (root / version / "lib/velmora/velmora").string());
    // Held as a Velmora with an update key holds the folder it runs from.
    const velmora::testsupport::FolderLockHolder keyed(root / version, LOCK_SH);
    ASSERT_TRUE(keyed.holds());
    ASSERT_TRUE(home.install());
    EXPECT_EQ(fs::read_symlink(root / "current"), version);
    EXPECT_TRUE(whole(root / version));
    // The running program's copy stays whole beside it, under another name.
    const fs::path copy = fs::path(programOf(running.pid())).parent_path().parent_path().parent_path();
    EXPECT_NE(copy, root / version);
    EXPECT_EQ(copy.parent_path(), root);
    EXPECT_TRUE(whole(copy)) << programOf(running.pid());
  }

  // Once nothing runs from it, the next install takes the copy away.
  ASSERT_TRUE(home.install());
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(root))
    if (entry.path().filename() != velmora::updates::lockFileName) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  std::vector<std::string> left = {"0.0.9", "current", version};
  std::sort(left.begin(), left.end());
  EXPECT_EQ(names, left);
}

// A network home: an exclusive lock only on a file open for writing (never on a folder), and no
// exchange of two names. Every rename that leaves "current" naming nothing is written to `watch`.
std::vector<std::string> networkHome(const fs::path& watch) {
  return {std::string("LD_PRELOAD=") + VELMORA_FOLDER_FAULTS, "VELMORA_FAULT_EXCLUSIVE_NEEDS_WRITE=1",
          "VELMORA_FAULT_NO_EXCHANGE=1", "VELMORA_FAULT_WATCH_CURRENT=" + watch.string()};
}

// What holds a version's folder as a running Velmora holds the folder it runs from, for a process
// of its own (testsupport::FolderLockHolder). That process runs from elsewhere, so that where
// programs run from says nothing of it: as a Velmora on another computer using the same home.
std::function<bool()> heldAsARunningVelmora(const fs::path& folder) {
  return [folder] {
    // Kept until the process is ended.
    auto* held = new std::optional<velmora::updates::VersionUse>(velmora::updates::holdVersion(folder));
    return held->has_value() && (*held)->kept();
  };
}

// On a network home, installing leaves whole what a running Velmora holds, and "current" never
// names a missing folder: another version in use, then the same version again.
TEST(InstalledApp, OnANetworkHomeInstallingKeepsWhatARunningVelmoraHolds) {
  const TestHome home;
  const fs::path& root = home.root;
  const std::string version = home.installAnOlderVersion();
  const fs::path watch = home.home / "renames";

  {
    const velmora::testsupport::FolderLockHolder older(heldAsARunningVelmora(root / "0.0.9"));
    ASSERT_TRUE(older.holds());
    std::string said;
    ASSERT_TRUE(home.install(&said, networkHome(watch)));
    EXPECT_EQ(fs::read_symlink(root / "current"), version);
    EXPECT_TRUE(whole(root / version));
    EXPECT_TRUE(whole(root / "0.0.9"));
    EXPECT_NE(said.find("Velmora 0.0.9 is still running"), std::string::npos) << said;
  }

  {
    const velmora::testsupport::FolderLockHolder same(heldAsARunningVelmora(root / version));
    ASSERT_TRUE(same.holds());
    std::string said;
    ASSERT_TRUE(home.install(&said, networkHome(watch)));
    EXPECT_EQ(fs::read_symlink(root / "current"), version);
    EXPECT_TRUE(whole(root / version));
    // The copy it holds stays whole beside it, under another name; nothing else is left.
    std::vector<std::string> copies;
    for (const auto& entry : fs::directory_iterator(root))
      if (entry.path().filename().string().starts_with(".replaced-")) copies.push_back(entry.path().string());
    ASSERT_EQ(copies.size(), 1u) << said;
    EXPECT_TRUE(whole(copies.front()));
  }
  std::ifstream renames(watch);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(renames), {}), "");
}

}  // namespace
