#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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
  folders.sweepStaging();
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(root_)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"0.4.0", "current"}));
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

// A link switch cut short by a kill leaves its ".current-<pid>" behind; the next start sweeps it
// with the staging folders, but never a link of a process that still runs.
TEST_F(VersionFoldersTest, TheSweepTakesWhatEndedProgramsLeft) {
  const pid_t ended = ::fork();
  if (ended == 0) ::_exit(0);
  ASSERT_GT(ended, 0);
  ::waitpid(ended, nullptr, 0);
  fs::create_directory_symlink("0.3.0", root_ / (".current-" + std::to_string(ended)));
  fs::create_directory_symlink("0.3.0", root_ / (".current-" + std::to_string(::getpid())));
  fs::create_directory(root_ / ".staging-abc123");
  VersionFolders(root_).sweepStaging();
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(root_)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{".current-" + std::to_string(::getpid()), "0.3.0", "current"}));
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
