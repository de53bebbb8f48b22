#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>

#include "shell/base/tests/TemporaryFolder.hpp"
#include "shell/storage/DatabaseFiles.hpp"
#include "shell/storage/ProfileLock.hpp"
#include "shell/storage/tests/FileContents.hpp"

namespace velmora {
namespace {

using base::testing::TemporaryFolder;

// The lock as the launch takes it: in the data folder, resolved first.
std::expected<ProfileLock, ProfileRefusal> takeIn(const TemporaryFolder& home) {
  auto folder = database_files::usableFolder(home.path().string());
  if (!folder) return std::unexpected(ProfileRefusal::fileError(folder.error()));
  return ProfileLock::take(*folder);
}

TEST(ProfileLockTest, TheFirstTakerHoldsTheProfileUntilItLetsGo) {
  TemporaryFolder home;
  auto first = takeIn(home);
  ASSERT_TRUE(first) << first.error().text();
  const auto file = home / "velmora" / ProfileLock::fileName;
  struct stat info {};
  ASSERT_EQ(::stat(file.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  // A second taker (another open of the file, as another program's) finds it held.
  auto second = takeIn(home);
  ASSERT_FALSE(second);
  EXPECT_EQ(second.error(), ProfileRefusal::inUse());

  // Once let go, the next taker has it; the file stays.
  { auto gone = std::move(*first); }
  EXPECT_TRUE(takeIn(home));
  EXPECT_TRUE(std::filesystem::exists(file));
}

// The kernel drops the lock of a program that ended, however it ended: the file it left behind is
// taken over.
TEST(ProfileLockTest, ALockLeftByAProgramThatEndedIsTakenOver) {
  TemporaryFolder home;
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t holder = ::fork();
  ASSERT_GE(holder, 0);
  if (holder == 0) {
    auto held = takeIn(home);
    const char answer = held ? 'y' : 'n';
    (void)::write(ready[1], &answer, 1);
    ::pause();
    ::_exit(0);
  }
  ::close(ready[1]);
  char answer = 0;
  ASSERT_EQ(::read(ready[0], &answer, 1), 1);
  ::close(ready[0]);
  ASSERT_EQ(answer, 'y');

  auto whileItRuns = takeIn(home);
  ASSERT_FALSE(whileItRuns);
  EXPECT_EQ(whileItRuns.error(), ProfileRefusal::inUse());

  ::kill(holder, SIGKILL);
  ASSERT_EQ(::waitpid(holder, nullptr, 0), holder);
  EXPECT_TRUE(takeIn(home));
}

// Whatever stands at the lock file's name but a file of the user's that the user can read and write
// is refused by what it is, and left as it is. The test runs as root, which opens a file whatever
// its mode and owner: the lock reads both itself.
TEST(ProfileLockTest, AStrayLockFileIsRefusedByWhatItIs) {
  using Fault = ProfileRefusal::LockFileFault;
  TemporaryFolder home;
  const auto lock = home / "velmora" / ProfileLock::fileName;
  struct Case {
    const char* what;
    std::function<void()> make;
    Fault fault;
  };
  const Case cases[] = {
      {"a link", [&] { std::filesystem::create_symlink(home / "elsewhere", lock); }, Fault::link},
      {"a folder", [&] { std::filesystem::create_directory(lock); }, Fault::folder},
      {"a pipe", [&] { ASSERT_EQ(::mkfifo(lock.c_str(), 0600), 0); }, Fault::notAFile},
      {"mode 000",
       [&] {
         testing::writeFile(lock, "");
         ASSERT_EQ(::chmod(lock.c_str(), 0), 0);
       },
       Fault::notReadWrite},
      {"read only",
       [&] {
         testing::writeFile(lock, "");
         ASSERT_EQ(::chmod(lock.c_str(), 0400), 0);
       },
       Fault::notReadWrite},
      {"another user's",
       [&] {
         testing::writeFile(lock, "");
         ASSERT_EQ(::chown(lock.c_str(), 4242, 4242), 0);
       },
       Fault::otherUser},
  };
  ASSERT_TRUE(database_files::usableFolder(home.path().string()));
  testing::writeFile(home / "elsewhere", "not ours");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(lock);
    c.make();
    struct stat before {};
    ASSERT_EQ(::lstat(lock.c_str(), &before), 0);
    auto taken = takeIn(home);
    ASSERT_FALSE(taken);
    EXPECT_EQ(taken.error(), ProfileRefusal::lockFile(c.fault)) << taken.error().text();
    struct stat after {};
    ASSERT_EQ(::lstat(lock.c_str(), &after), 0);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(after.st_uid, before.st_uid);
  }
  EXPECT_EQ(testing::readFile(home / "elsewhere"), "not ours");

  // A lock file of the user's with a wider mode is used as it is.
  std::filesystem::remove_all(lock);
  testing::writeFile(lock, "");
  ASSERT_EQ(::chmod(lock.c_str(), 0644), 0);
  EXPECT_TRUE(takeIn(home));
}

// A data home that cannot be made is told by why.
TEST(ProfileLockTest, AFolderThatCannotBeMadeSaysWhy) {
  TemporaryFolder home;
  testing::writeFile(home / "file", "a file where the data home goes");
  auto notAFolder = database_files::usableFolder((home / "file").string());
  ASSERT_FALSE(notAFolder);
  EXPECT_EQ(notAFolder.error(), FileError::fromErrno(ENOTDIR));
}

}  // namespace
}  // namespace velmora
