#include <gtest/gtest.h>
#include <sys/stat.h>

#include "shell/base/tests/TemporaryFolder.hpp"
#include "shell/storage/DatabaseFiles.hpp"
#include "shell/storage/tests/FileContents.hpp"

namespace velmora {
namespace {

namespace files = database_files;
using base::testing::TemporaryFolder;
using testing::readFile;
using testing::writeFile;

mode_t modeOf(const std::filesystem::path& path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0) << path.string();
  return info.st_mode & 0777;
}

TEST(DatabaseFilesTest, DatabasePathMakesThePrivateFolder) {
  TemporaryFolder temp;
  std::string dataHome = (temp / "deep/data").string() + "/";
  auto path = files::databasePath(dataHome);
  ASSERT_TRUE(path) << path.error().text();
  EXPECT_EQ(*path, (temp / "deep/data/velmora/velmora.db").string());
  EXPECT_EQ(modeOf(temp / "deep/data/velmora"), 0700u);
  EXPECT_FALSE(files::exists(*path));
}

TEST(DatabaseFilesTest, DatabasePathNarrowsAnExistingFolder) {
  TemporaryFolder temp;
  ASSERT_EQ(::mkdir((temp / "velmora").c_str(), 0755), 0);
  ASSERT_TRUE(files::databasePath(temp.path().string()));
  EXPECT_EQ(modeOf(temp / "velmora"), 0700u);
}

TEST(DatabaseFilesTest, AFileWhereTheFolderGoesIsAFileError) {
  TemporaryFolder temp;
  writeFile(temp / "velmora", "in the way");
  auto path = files::databasePath(temp.path().string());
  ASSERT_FALSE(path);
  EXPECT_EQ(path.error().text(), "file error errno 20");
}

TEST(DatabaseFilesTest, NarrowToOwnerNarrowsTheFilesThatExist) {
  TemporaryFolder temp;
  std::string db = temp / "velmora.db";
  writeFile(db, "data");
  writeFile(db + "-wal", "wal");
  ASSERT_EQ(::chmod(db.c_str(), 0644), 0);
  ASSERT_EQ(::chmod((db + "-wal").c_str(), 0664), 0);
  ASSERT_TRUE(files::narrowToOwner(db));
  EXPECT_EQ(modeOf(db), 0600u);
  EXPECT_EQ(modeOf(db + "-wal"), 0600u);
  EXPECT_FALSE(files::exists(db + "-shm"));
  EXPECT_EQ(readFile(db), "data");
}

TEST(DatabaseFilesTest, MovedAsideNameUsesTheLocalMoment) {
  std::tm moment{};
  moment.tm_year = 2026 - 1900;
  moment.tm_mon = 0;
  moment.tm_mday = 5;
  moment.tm_hour = 17;
  moment.tm_min = 4;
  moment.tm_sec = 9;
  EXPECT_EQ(files::movedAsideName(moment), "velmora-unreadable-2026-01-05-170409.db");
}

TEST(DatabaseFilesTest, MoveAsideMovesTheThreeFilesTogether) {
  TemporaryFolder temp;
  std::string db = temp / "velmora.db";
  writeFile(db, "main");
  writeFile(db + "-wal", "wal");
  writeFile(db + "-shm", "shm");
  ASSERT_TRUE(files::moveAside(db, "velmora-unreadable-x.db"));
  EXPECT_FALSE(files::exists(db));
  EXPECT_FALSE(files::exists(db + "-wal"));
  EXPECT_FALSE(files::exists(db + "-shm"));
  EXPECT_EQ(readFile(temp / "velmora-unreadable-x.db"), "main");
  EXPECT_EQ(readFile(temp / "velmora-unreadable-x.db-wal"), "wal");
  EXPECT_EQ(readFile(temp / "velmora-unreadable-x.db-shm"), "shm");
}

TEST(DatabaseFilesTest, MoveAsideSkipsMissingSideFiles) {
  TemporaryFolder temp;
  std::string db = temp / "velmora.db";
  writeFile(db, "main");
  ASSERT_TRUE(files::moveAside(db, "velmora-unreadable-y.db"));
  EXPECT_EQ(readFile(temp / "velmora-unreadable-y.db"), "main");
  EXPECT_FALSE(files::exists(temp / "velmora-unreadable-y.db-wal"));
}

TEST(DatabaseFilesTest, ANameAlreadyTakenIsNeverReplaced) {
  TemporaryFolder temp;
  std::string db = temp / "velmora.db";
  writeFile(db, "new main");
  writeFile(db + "-wal", "new wal");
  writeFile(temp / "velmora-unreadable-z.db", "earlier main");
  auto moved = files::moveAside(db, "velmora-unreadable-z.db");
  ASSERT_FALSE(moved);
  EXPECT_EQ(moved.error(), FileError::fromErrno(EEXIST));
  // The side file moved first stays moved; the main file and the earlier one are untouched.
  EXPECT_EQ(readFile(temp / "velmora-unreadable-z.db-wal"), "new wal");
  EXPECT_EQ(readFile(db), "new main");
  EXPECT_EQ(readFile(temp / "velmora-unreadable-z.db"), "earlier main");
}

}  // namespace
}  // namespace velmora
