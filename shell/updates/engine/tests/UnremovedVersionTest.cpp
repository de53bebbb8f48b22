#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "shell/base/LogRecorder.hpp"
#include "shell/updates/engine/FolderLock.hpp"
#include "shell/updates/engine/InstallPlace.hpp"
#include "shell/updates/engine/VersionFolders.hpp"

namespace velmora::updates {
namespace {

namespace fs = std::filesystem;

// What the child below found, as its exit status.
enum Finding : int { fine = 0, noUser = 10, notLocked, notOnce, stillMarked, notRemoved, markLeft };

int errorLines(const log::LogRecorder& lines) {
  const auto all = lines.lines();
  return static_cast<int>(std::count_if(all.begin(), all.end(), [](const log::LogRecorder::Line& line) {
    return line.level == G_LOG_LEVEL_WARNING && line.message.find("wasn't removed") != std::string::npos;
  }));
}

// Three starts of the program, as a user who may not delete a file inside the old version's folder.
int threeStartsOfALockedVersion(const fs::path& root) {
  if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) return noUser;
  fs::create_directories(root / "0.3.0/lib/velmora");
  std::ofstream(root / "0.3.0" / programInVersion) << "0.3.0";
  fs::create_directory_symlink("0.3.0", root / "current");
  fs::create_directories(root / "0.2.0/locked");
  std::ofstream(root / "0.2.0/locked/file") << "kept";
  ::chmod((root / "0.2.0/locked").c_str(), 0500);

  const VersionFolders folders(root);
  log::LogRecorder lines;
  for (int start = 0; start < 3; ++start) folders.sweepLeftovers();
  if (!fs::exists(root / "0.2.0/locked/file")) return notLocked;
  if (errorLines(lines) != 1) return notOnce;

  // Once the folder can go, it goes, and its mark with it.
  ::chmod((root / "0.2.0/locked").c_str(), 0700);
  folders.sweepLeftovers();
  if (fs::exists(root / "0.2.0")) return notRemoved;
  for (const auto& entry : fs::directory_iterator(root))
    if (entry.path().filename().string().starts_with(".") && entry.path().filename() != lockFileName) return markLeft;
  return errorLines(lines) == 1 ? fine : notOnce;
}

// An older version's folder that cannot be removed stays so from start to start: its warning is
// logged at the first start that meets it, not at every one.
TEST(UnremovedVersionTest, AFolderThatCannotBeRemovedIsLoggedOnce) {
  char pattern[] = "/tmp/velmora-unremoved-XXXXXX";
  const fs::path top = ::mkdtemp(pattern);
  // Removing needs write access to the folder, which the superuser always has: the program runs as
  // another user here.
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown(top.c_str(), 65534, 65534), 0);
  }
  const pid_t child = ::fork();
  if (child == 0) ::_exit(threeStartsOfALockedVersion(top / "root"));
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ::chmod((top / "root/0.2.0/locked").c_str(), 0700);
  fs::remove_all(top);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), fine);
}

}  // namespace
}  // namespace velmora::updates
