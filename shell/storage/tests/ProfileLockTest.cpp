#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "shell/base/tests/TemporaryFolder.hpp"
#include "shell/storage/ProfileLock.hpp"
#include "shell/storage/tests/FileContents.hpp"

namespace velmora {
namespace {

using base::testing::TemporaryFolder;

TEST(ProfileLockTest, TheFirstTakerHoldsTheProfileUntilItLetsGo) {
  TemporaryFolder home;
  auto first = ProfileLock::take(home.path().string());
  ASSERT_TRUE(first) << first.error().text();
  const auto file = home / "velmora" / ProfileLock::fileName;
  struct stat info {};
  ASSERT_EQ(::stat(file.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  // A second taker (another open of the file, as another program's) finds it held.
  auto second = ProfileLock::take(home.path().string());
  ASSERT_FALSE(second);
  EXPECT_EQ(second.error(), ProfileRefusal::inUse());

  // Once let go, the next taker has it; the file stays.
  { auto gone = std::move(*first); }
  EXPECT_TRUE(ProfileLock::take(home.path().string()));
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
    auto held = ProfileLock::take(home.path().string());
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

  auto whileItRuns = ProfileLock::take(home.path().string());
  ASSERT_FALSE(whileItRuns);
  EXPECT_EQ(whileItRuns.error(), ProfileRefusal::inUse());

  ::kill(holder, SIGKILL);
  ASSERT_EQ(::waitpid(holder, nullptr, 0), holder);
  EXPECT_TRUE(ProfileLock::take(home.path().string()));
}

// A lock file that is a link is never followed, and a folder that cannot be made says why.
TEST(ProfileLockTest, ALockThatCannotBeTakenSaysWhy) {
  TemporaryFolder home;
  ASSERT_TRUE(std::filesystem::create_directory(home / "velmora"));
  testing::writeFile(home / "elsewhere", "not ours");
  std::filesystem::create_symlink(home / "elsewhere", home / "velmora" / ProfileLock::fileName);
  auto linked = ProfileLock::take(home.path().string());
  ASSERT_FALSE(linked);
  EXPECT_EQ(linked.error(), ProfileRefusal::fileError(FileError::fromErrno(ELOOP)));
  EXPECT_EQ(testing::readFile(home / "elsewhere"), "not ours");

  testing::writeFile(home / "file", "a file where the data home goes");
  auto notAFolder = ProfileLock::take((home / "file").string());
  ASSERT_FALSE(notAFolder);
  EXPECT_EQ(notAFolder.error(), ProfileRefusal::fileError(FileError::fromErrno(ENOTDIR)));
}

}  // namespace
}  // namespace velmora
