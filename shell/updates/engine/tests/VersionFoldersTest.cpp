#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>

#include "shell/updates/engine/InstallPlace.hpp"
#include "shell/updates/engine/VersionFolders.hpp"

namespace velmora::updates {
namespace {

namespace fs = std::filesystem;

class VersionFoldersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/velmora-versions-XXXXXX";
    root_ = ::mkdtemp(pattern);
    makeVersion("0.3.0");
    fs::create_directory_symlink("0.3.0", root_ / "current");
  }
  void TearDown() override {
    ::chmod(root_.c_str(), 0700);
    fs::remove_all(root_);
  }

  void makeVersion(const std::string& version, const fs::path& at = {}) {
    const fs::path folder = at.empty() ? root_ / version : at;
    fs::create_directories(folder / "lib/velmora");
    std::ofstream(folder / programInVersion) << version;
  }

  // Runs a program from the version's folder, as another running program of this installation;
  // answers its process once it runs from there.
  pid_t runProgramOf(const std::string& version) {
    const std::string program = (root_ / version / programInVersion).string();
    fs::copy_file("/bin/sleep", program, fs::copy_options::overwrite_existing);
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::execl(program.c_str(), program.c_str(), "30", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    const std::string exe = "/proc/" + std::to_string(pid) + "/exe";
    for (int i = 0; i < 500; ++i) {
      std::error_code error;
      if (fs::read_symlink(exe, error) == program) return pid;
      ::usleep(10'000);
    }
    return -1;
  }

  fs::path root_;
};

TEST_F(VersionFoldersTest, PlacesAVersionAndSwitchesInOneRename) {
  const VersionFolders folders(root_);
  EXPECT_EQ(folders.current(), "0.3.0");
  auto staging = folders.makeStaging();
  ASSERT_TRUE(staging);
  EXPECT_EQ(fs::status(*staging).permissions() & fs::perms::all, fs::perms::owner_all);
  makeVersion("0.4.0", *staging / "tree");
  ASSERT_TRUE(folders.placeVersion(*staging / "tree", "0.4.0"));
  EXPECT_EQ(folders.current(), "0.3.0");  // placing changes nothing that runs
  ASSERT_TRUE(folders.switchTo("0.4.0"));
  EXPECT_EQ(fs::read_symlink(root_ / "current"), "0.4.0");
  EXPECT_FALSE(fs::exists(root_ / "0.3.0"));
  // The staging folder is this running program's own: no sweep takes it.
  folders.sweepLeftovers();
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(root_)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{staging->filename().string(), "0.4.0", "current"}));
}

TEST_F(VersionFoldersTest, RefusesWhatItCannotDoSafely) {
  const VersionFolders folders(root_);
  makeVersion("0.5.0", root_ / "tree");
  EXPECT_FALSE(folders.placeVersion(root_ / "tree", "0.3.0"));  // the version in use
  EXPECT_FALSE(folders.placeVersion(root_ / "tree", "../0.5.0"));
  EXPECT_FALSE(folders.switchTo("0.9.0"));  // no such folder
  EXPECT_FALSE(folders.switchTo(".."));
  // Never back to an older version, and never away from the one in use to itself.
  makeVersion("0.2.0");
  EXPECT_FALSE(folders.switchTo("0.2.0"));
  EXPECT_FALSE(folders.switchTo("0.3.0"));
  EXPECT_TRUE(fs::exists(root_ / "0.2.0"));
  EXPECT_EQ(folders.current(), "0.3.0");
  EXPECT_TRUE(fs::exists(root_ / "0.3.0"));
  // A leftover of an earlier attempt at the same version is replaced.
  makeVersion("0.5.0");
  std::ofstream(root_ / "0.5.0/stale") << "x";
  ASSERT_TRUE(folders.placeVersion(root_ / "tree", "0.5.0"));
  EXPECT_FALSE(fs::exists(root_ / "0.5.0/stale"));
}

// A link switch cut short by a kill leaves its ".current-<pid>" behind, an unpacking cut short its
// ".staging-<pid>-…" folder, and a removal cut short part of an older version. The next start
// sweeps them, but never what a program that still runs has made or runs from: several programs
// of one installation may run at once.
TEST_F(VersionFoldersTest, TheSweepTakesOnlyWhatEndedProgramsLeft) {
  const pid_t ended = ::fork();
  if (ended == 0) ::_exit(0);
  ASSERT_GT(ended, 0);
  ::waitpid(ended, nullptr, 0);
  // Another program of this installation, still running: an older version's program file.
  makeVersion("0.1.0");
  const pid_t running = runProgramOf("0.1.0");
  ASSERT_GT(running, 0);
  const std::string me = std::to_string(::getpid());
  const std::string gone = std::to_string(ended);
  const std::string other = std::to_string(running);
  fs::create_directory_symlink("0.3.0", root_ / (".current-" + gone));
  fs::create_directory_symlink("0.3.0", root_ / (".current-" + me));
  for (const std::string& owner : {me, gone, other}) {
    fs::create_directories(root_ / (".staging-" + owner + "-Ab12Cd") / "tree/lib");
    std::ofstream(root_ / (".staging-" + owner + "-Ab12Cd") / "update.archive") << "x";
  }
  // Made by an earlier version of the program, without its owner: taken once a day old.
  fs::create_directory(root_ / ".staging-abc123");
  fs::create_directory(root_ / ".staging-xyz789");
  fs::last_write_time(root_ / ".staging-xyz789", fs::file_time_type::clock::now() - std::chrono::hours(25));
  // The old version a removal cut short; a newer one another program waits to put in place.
  makeVersion("0.2.0");
  makeVersion("0.4.0");
  fs::create_directory(root_ / "notes");

  VersionFolders(root_).sweepLeftovers();
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(root_)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names,
            (std::vector<std::string>{".current-" + me, ".staging-" + me + "-Ab12Cd", ".staging-" + other + "-Ab12Cd",
                                      ".staging-abc123", "0.1.0", "0.3.0", "0.4.0", "current", "notes"}));
  EXPECT_TRUE(fs::exists(root_ / (".staging-" + other + "-Ab12Cd") / "update.archive"));

  // Once the other program has ended, what it made and ran from goes too.
  ::kill(running, SIGKILL);
  ::waitpid(running, nullptr, 0);
  VersionFolders(root_).sweepLeftovers();
  EXPECT_FALSE(fs::exists(root_ / (".staging-" + other + "-Ab12Cd")));
  EXPECT_FALSE(fs::exists(root_ / "0.1.0"));
}

// The switch at quit removes the version it leaves, but not while another program runs from it.
TEST_F(VersionFoldersTest, TheSwitchKeepsAVersionAnotherProgramRunsFrom) {
  const pid_t running = runProgramOf("0.3.0");
  ASSERT_GT(running, 0);
  makeVersion("0.4.0");
  const VersionFolders folders(root_);
  ASSERT_TRUE(folders.switchTo("0.4.0"));
  EXPECT_EQ(folders.current(), "0.4.0");
  EXPECT_TRUE(fs::exists(root_ / "0.3.0" / programInVersion));
  ::kill(running, SIGKILL);
  ::waitpid(running, nullptr, 0);
  folders.sweepLeftovers();
  EXPECT_FALSE(fs::exists(root_ / "0.3.0"));
}

TEST_F(VersionFoldersTest, WhereTheProgramRuns) {
  const uid_t me = ::geteuid();
  const fs::path installed = root_ / "0.3.0" / programInVersion;
  const InstallPlace place = InstallPlace::of(installed, me);
  EXPECT_EQ(place.status, InstallPlace::Status::installed);
  EXPECT_EQ(place.root, root_);
  EXPECT_EQ(place.versionFolder, "0.3.0");

  makeVersion("0.2.0");
  EXPECT_EQ(InstallPlace::of(root_ / "0.2.0" / programInVersion, me).status,
            InstallPlace::Status::notInstalled);  // not the version "current" names
  EXPECT_EQ(InstallPlace::of(root_ / "build/shell/velmora", me).status, InstallPlace::Status::notInstalled);
  EXPECT_EQ(InstallPlace::of("relative/lib/velmora/velmora", me).status, InstallPlace::Status::notInstalled);
  EXPECT_EQ(InstallPlace::of(installed, me + 1).status, InstallPlace::Status::notInstalled);  // someone else's
  if (me != 0) {
    ::chmod(root_.c_str(), 0500);
    EXPECT_EQ(InstallPlace::of(installed, me).status, InstallPlace::Status::readOnly);
  }
}

}  // namespace
}  // namespace velmora::updates
