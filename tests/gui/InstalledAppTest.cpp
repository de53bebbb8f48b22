#include <glib.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "tests/gui/RunningApp.hpp"
#include "tests/support/TestFolders.hpp"

namespace {

namespace fs = std::filesystem;
using velmora::testsupport::RunningApp;

// scripts/install, as a user runs it, into a home folder of the test's own; then the installed
// program starts from its launcher.
TEST(InstalledApp, StartsFromWhereScriptsInstallPutsIt) {
  const std::string source = velmora::testsupport::sourceFolder().string();
  const fs::path build = fs::path(VELMORA_APP_PATH).parent_path().parent_path();
  char pattern[] = "/tmp/velmora-home-XXXXXX";
  const fs::path home = ::mkdtemp(pattern);
  const std::vector<std::string> environment = {
      "HOME=" + home.string(), "XDG_DATA_HOME=" + (home / ".local/share").string(),
      "XDG_CONFIG_HOME=" + (home / ".config").string(), "XDG_CACHE_HOME=" + (home / ".cache").string()};

  const std::string script = std::string(source) + "/scripts/install";
  const std::string from = build.string();
  const char* argv[] = {script.c_str(), "--from", from.c_str(), nullptr};
  gchar** env = g_get_environ();
  for (const std::string& entry : environment) {
    const auto equals = entry.find('=');
    env = g_environ_setenv(env, entry.substr(0, equals).c_str(), entry.substr(equals + 1).c_str(), TRUE);
  }
  int status = 0;
  char* err = nullptr;
  ASSERT_TRUE(g_spawn_sync(nullptr, const_cast<char**>(argv), env, G_SPAWN_STDOUT_TO_DEV_NULL, nullptr, nullptr,
                           nullptr, &err, &status, nullptr));
  g_strfreev(env);
  EXPECT_TRUE(g_spawn_check_wait_status(status, nullptr)) << (err != nullptr ? err : "");
  g_free(err);

  const fs::path root = home / ".local/lib/velmora";
  const fs::path version = fs::read_symlink(root / "current");
  EXPECT_TRUE(fs::is_regular_file(root / version / "lib/velmora/velmora"));
  EXPECT_TRUE(fs::is_regular_file(root / version / "lib/velmora/libvelmora_core.so"));
  EXPECT_TRUE(fs::is_regular_file(root / version / "lib/velmora/web-process-extensions/velmora-process-report.so"));
  EXPECT_EQ(fs::read_symlink(home / ".local/bin/velmora"), root / "current/bin/velmora");
  std::ifstream desktop(home / ".local/share/applications/org.velmora.Velmora.desktop");
  const std::string entry((std::istreambuf_iterator<char>(desktop)), {});
  EXPECT_NE(entry.find("Exec=\"" + (root / "current/bin/velmora").string() + "\" %U"), std::string::npos) << entry;
  EXPECT_TRUE(fs::is_regular_file(home / ".local/share/icons/hicolor/scalable/apps/org.velmora.Velmora.svg"));

  {
    RunningApp app((home / ".local/bin/velmora").string(), environment);
    ASSERT_TRUE(app.started());
    EXPECT_TRUE(app.waitForLine("opened 1 windows", std::chrono::seconds(90))) << app.log();
  }
  fs::remove_all(home);
}

}  // namespace
