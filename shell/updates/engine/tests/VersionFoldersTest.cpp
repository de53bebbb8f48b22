#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <thread>

#include "shell/updates/engine/FolderLock.hpp"
#include "shell/updates/engine/InstallPlace.hpp"
#include "shell/updates/engine/VersionFolders.hpp"
#include "shell/updates/engine/tests/TestArchive.hpp"
#include "tests/support/FolderLockHolder.hpp"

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

  // A whole version folder, as an update unpacks it; answers what the archive held.
  std::vector<UnpackedEntry> makeVersion(const std::string& version, const fs::path& at = {}) {
    return testing::unpackedTree(at.empty() ? root_ / version : at, testing::programTree(version));
  }

  // Another process holds a lock on a folder of the installation until it is ended, as another
  // program of the installation does: shared on a version's folder, exclusive on the folder of
  // versions. Answers the process once it holds the lock.
  static pid_t holdLock(const fs::path& folder, int how) { return testsupport::holdFolderLock(folder, how); }
  // As if the folder had last changed two minutes ago.
  static void age(const fs::path& folder) {
    fs::last_write_time(folder, fs::file_time_type::clock::now() - std::chrono::minutes(2));
  }
  // A process id that no process has now.
  static pid_t endedProcess() {
    const pid_t ended = ::fork();
    if (ended == 0) ::_exit(0);
    ::waitpid(ended, nullptr, 0);
    return ended;
  }
  static void end(pid_t pid) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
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
  EXPECT_EQ(fs::status(staging->path).permissions() & fs::perms::all, fs::perms::owner_all);
  const auto entries = makeVersion("0.4.0", staging->path / "tree");
  auto placed = folders.placeVersion(staging->path / "tree", "0.4.0", entries);
  ASSERT_TRUE(placed && *placed);
  EXPECT_EQ(folders.current(), "0.3.0");  // placing changes nothing that runs
  EXPECT_EQ(folders.switchTo("0.4.0", entries), VersionFolders::Switch::switched);
  EXPECT_EQ(fs::read_symlink(root_ / "current"), "0.4.0");
  EXPECT_FALSE(fs::exists(root_ / "0.3.0"));
  // The staging folder is this running program's own: no sweep takes it.
  folders.sweepLeftovers();
  const std::vector<std::string> names = testing::installationNames(root_);
  EXPECT_EQ(names, (std::vector<std::string>{staging->path.filename().string(), "0.4.0", "current"}));
}

TEST_F(VersionFoldersTest, RefusesWhatItCannotDoSafely) {
  const VersionFolders folders(root_);
  const auto entries = makeVersion("0.5.0", root_ / "tree");
  EXPECT_FALSE(folders.placeVersion(root_ / "tree", "../0.5.0", entries));
  EXPECT_FALSE(folders.switchTo("0.9.0", entries));  // no such folder
  EXPECT_FALSE(folders.switchTo("..", entries));
  // The version in use, or an older one, is neither placed nor switched to: it is in use already.
  const auto placed = folders.placeVersion(root_ / "tree", "0.3.0", entries);
  ASSERT_TRUE(placed);
  EXPECT_FALSE(*placed);
  EXPECT_TRUE(fs::exists(root_ / "tree"));
  EXPECT_EQ(folders.switchTo("0.3.0", entries), VersionFolders::Switch::alreadyInUse);
  const auto older = makeVersion("0.2.0");
  EXPECT_EQ(folders.switchTo("0.2.0", older), VersionFolders::Switch::alreadyInUse);
  EXPECT_EQ(folders.current(), "0.3.0");
  EXPECT_TRUE(fs::exists(root_ / "0.3.0"));
  // A leftover of an earlier attempt at the same version, which no program holds, is replaced.
  makeVersion("0.5.0");
  std::ofstream(root_ / "0.5.0/stale") << "x";
  ASSERT_TRUE(folders.placeVersion(root_ / "tree", "0.5.0", entries));
  EXPECT_FALSE(fs::exists(root_ / "0.5.0/stale"));
}

// A placed version goes in use only while it holds every entry of its archive and what the
// launcher starts; otherwise the switch is refused and the version in use stays.
TEST_F(VersionFoldersTest, SwitchesOnlyToAWholeTreeThatStarts) {
  const VersionFolders folders(root_);
  const struct {
    const char* name;
    std::function<void(const fs::path&)> harm;
    UpdateErrorCode error;
  } cases[] = {
      {"a file gone", [](const fs::path& f) { fs::remove(f / "lib/velmora/VERSION"); }, UpdateErrorCode::installFailed},
      {"a file cut short", [](const fs::path& f) { fs::resize_file(f / "lib/velmora/VERSION", 1); },
       UpdateErrorCode::installFailed},
      {"the launcher gone", [](const fs::path& f) { fs::remove(f / launcherInVersion); },
       UpdateErrorCode::installFailed},
      {"the core library gone", [](const fs::path& f) { fs::remove(f / coreLibraryInVersion); },
       UpdateErrorCode::installFailed},
      {"the program gone", [](const fs::path& f) { fs::remove(f / programInVersion); }, UpdateErrorCode::installFailed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto entries = makeVersion("0.4.0");
    c.harm(root_ / "0.4.0");
    const auto switched = folders.switchTo("0.4.0", entries);
    ASSERT_FALSE(switched);
    EXPECT_TRUE(switched.error().is(c.error)) << switched.error().message;
    EXPECT_EQ(folders.current(), "0.3.0");
    EXPECT_TRUE(fs::is_regular_file(root_ / "0.3.0" / programInVersion));
    fs::remove_all(root_ / "0.4.0");
  }
  // What the launcher starts is checked even where the archive's list says nothing of it.
  const auto entries = makeVersion("0.4.0");
  fs::remove(root_ / "0.4.0" / launcherInVersion);
  std::vector<UnpackedEntry> withoutLauncher;
  for (const UnpackedEntry& entry : entries)
    if (entry.path != "bin/velmora") withoutLauncher.push_back(entry);
  const auto switched = folders.switchTo("0.4.0", withoutLauncher);
  ASSERT_FALSE(switched);
  EXPECT_TRUE(switched.error().is(UpdateErrorCode::notAVelmoraTree));
  EXPECT_EQ(folders.current(), "0.3.0");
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
    // Left a while ago: a staging folder just made is not held yet for a moment.
    age(root_ / (".staging-" + owner + "-Ab12Cd"));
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
  const std::vector<std::string> names = testing::installationNames(root_);
  EXPECT_EQ(names,
            (std::vector<std::string>{".current-" + me, ".staging-" + me + "-Ab12Cd", ".staging-" + other + "-Ab12Cd",
                                      ".staging-abc123", "0.1.0", "0.3.0", "0.4.0", "current", "notes"}));
  EXPECT_TRUE(fs::exists(root_ / (".staging-" + other + "-Ab12Cd") / "update.archive"));

  // Once the other program has ended, what it made and ran from goes too.
  ::kill(running, SIGKILL);
  ::waitpid(running, nullptr, 0);
  age(root_ / (".staging-" + other + "-Ab12Cd"));
  VersionFolders(root_).sweepLeftovers();
  EXPECT_FALSE(fs::exists(root_ / (".staging-" + other + "-Ab12Cd")));
  EXPECT_FALSE(fs::exists(root_ / "0.1.0"));
}

// A program in another process namespace (a sandboxed start on the same home) names its staging
// folder after a process id that this one cannot see, or sees as another process. Its hold keeps
// the folder however long its download and unpacking take; once the hold is gone, the folder goes.
// A copy of the version in use that the installer replaced goes likewise once nothing holds it.
TEST_F(VersionFoldersTest, TheSweepKeepsWhatAProgramItCannotSeeStillHolds) {
  const VersionFolders folders(root_);
  const auto mine = folders.makeStaging();
  ASSERT_TRUE(mine);
  EXPECT_FALSE(FolderLock::take(mine->path, FolderLock::Kind::exclusive));  // held from the start

  const fs::path staging = root_ / (".staging-" + std::to_string(endedProcess()) + "-Ab12Cd");
  fs::create_directories(staging / "tree/lib");
  std::ofstream(staging / "update.archive") << "x";
  age(staging);
  const fs::path replaced = root_ / ".replaced-Qw34Er";
  makeVersion("0.3.0", replaced);
  const pid_t unpacks = holdLock(staging, LOCK_EX);
  const pid_t runs = holdLock(replaced, LOCK_SH);
  ASSERT_GT(unpacks, 0);
  ASSERT_GT(runs, 0);
  folders.sweepLeftovers();
  EXPECT_TRUE(fs::exists(staging / "update.archive"));
  EXPECT_TRUE(fs::exists(replaced / programInVersion));
  EXPECT_TRUE(fs::exists(mine->path));

  end(unpacks);
  end(runs);
  folders.sweepLeftovers();
  EXPECT_FALSE(fs::exists(staging));
  EXPECT_FALSE(fs::exists(replaced));
  EXPECT_TRUE(fs::exists(mine->path));
}

// The switch at quit removes the version it leaves, but not while another program runs from it.
TEST_F(VersionFoldersTest, TheSwitchKeepsAVersionAnotherProgramRunsFrom) {
  const pid_t running = runProgramOf("0.3.0");
  ASSERT_GT(running, 0);
  const auto entries = makeVersion("0.4.0");
  const VersionFolders folders(root_);
  ASSERT_EQ(folders.switchTo("0.4.0", entries), VersionFolders::Switch::switched);
  EXPECT_EQ(folders.current(), "0.4.0");
  EXPECT_TRUE(fs::exists(root_ / "0.3.0" / programInVersion));
  ::kill(running, SIGKILL);
  ::waitpid(running, nullptr, 0);
  folders.sweepLeftovers();
  EXPECT_FALSE(fs::exists(root_ / "0.3.0"));
}

// Nothing a program of the installation holds is removed: the folder it runs from, or a version it
// placed and switches to when it quits. Other processes hold them here, as such programs do.
TEST_F(VersionFoldersTest, NeverRemovesAVersionAnotherProgramHolds) {
  const VersionFolders folders(root_);
  makeVersion("0.2.0");
  const auto entries = makeVersion("0.4.0");
  std::ofstream(root_ / "0.4.0/placed-by-the-other") << "x";
  const pid_t runsFromOlder = holdLock(root_ / "0.2.0", LOCK_SH);
  const pid_t placedNewer = holdLock(root_ / "0.4.0", LOCK_SH);
  ASSERT_GT(runsFromOlder, 0);
  ASSERT_GT(placedNewer, 0);
  folders.sweepLeftovers();
  folders.discard("0.2.0");
  folders.discard("0.4.0");
  EXPECT_TRUE(fs::exists(root_ / "0.2.0" / programInVersion));
  EXPECT_TRUE(fs::exists(root_ / "0.4.0/placed-by-the-other"));
  // A second placement of the same version takes the other's copy as it is, and holds it too.
  makeVersion("0.4.0", root_ / "tree");
  const auto placed = folders.placeVersion(root_ / "tree", "0.4.0", entries);
  ASSERT_TRUE(placed && *placed);
  EXPECT_TRUE(fs::exists(root_ / "0.4.0/placed-by-the-other"));
  // The switch removes the version it leaves, but not one a program runs from; and the version
  // "current" names is never discarded.
  EXPECT_EQ(folders.switchTo("0.4.0", entries), VersionFolders::Switch::switched);
  EXPECT_FALSE(fs::exists(root_ / "0.3.0"));
  EXPECT_TRUE(fs::exists(root_ / "0.2.0" / programInVersion));
  folders.discard("0.4.0");
  EXPECT_TRUE(fs::exists(root_ / "0.4.0" / programInVersion));
  end(runsFromOlder);
  end(placedNewer);
  folders.sweepLeftovers();
  EXPECT_FALSE(fs::exists(root_ / "0.2.0"));
}

// Placing, switching and removing wait for another program's step on the installation; the sweep
// at start leaves everything for a later start instead.
TEST_F(VersionFoldersTest, OneProgramAtATimeChangesTheInstallation) {
  const VersionFolders folders(root_);
  makeVersion("0.2.0");
  const auto entries = makeVersion("0.4.0");
  const pid_t other = holdLock(root_, LOCK_EX);
  ASSERT_GT(other, 0);
  folders.sweepLeftovers();
  EXPECT_TRUE(fs::exists(root_ / "0.2.0"));
  // The switch runs once the other program's step has ended, not before.
  std::thread ending([other] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ::kill(other, SIGKILL);
  });
  EXPECT_EQ(folders.switchTo("0.4.0", entries), VersionFolders::Switch::switched);
  siginfo_t info{};
  EXPECT_EQ(::waitid(P_PID, static_cast<id_t>(other), &info, WEXITED | WNOHANG), 0);
  EXPECT_EQ(info.si_pid, other);  // it had ended when the switch went ahead
  ending.join();
  EXPECT_FALSE(fs::exists(root_ / "0.2.0"));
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
