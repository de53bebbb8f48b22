#include <gtest/gtest.h>
#include <sys/stat.h>

#include "shell/storage/DatabaseFiles.hpp"
#include "shell/storage/tests/TempFolder.hpp"

namespace velmora {
namespace {

namespace files = database_files;
using testing::TempFolder;

mode_t modeOf(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
  return info.st_mode & 0777;
}

TEST(DatabaseFilesTest, DatabasePathMakesThePrivateFolder) {
  TempFolder temp;
  std::string dataHome = temp / "deep/data/";
  auto path = files::databasePath(dataHome);
  ASSERT_TRUE(path) << path.error().text();
  EXPECT_EQ(*path, temp / "deep/data/velmora/velmora.db");
  EXPECT_EQ(modeOf(temp / "deep/data/velmora"), 0700u);
  EXPECT_FALSE(files::exists(*path));
}

TEST(DatabaseFilesTest, DatabasePathNarrowsAnExistingFolder) {
  TempFolder temp;
  ASSERT_EQ(::mkdir((temp / "velmora").c_str(), 0755), 0);
  ASSERT_TRUE(files::databasePath(temp.path()));
  EXPECT_EQ(modeOf(temp / "velmora"), 0700u);
}

TEST(DatabaseFilesTest, AFileWhereTheFolderGoesIsAFileError) {
  TempFolder temp;
  TempFolder::write(temp / "velmora", "in the way");
  auto path = files::databasePath(temp.path());
  ASSERT_FALSE(path);
  EXPECT_EQ(path.error().text(), "file error errno 20");
}

TEST(DatabaseFilesTest, MakePrivateCreatesOrNarrowsTheFile) {
  TempFolder temp;
  std::string fresh = temp / "fresh.db";
  ASSERT_TRUE(files::makePrivate(fresh));
  EXPECT_EQ(modeOf(fresh), 0600u);
  std::string loose = temp / "loose.db";
  TempFolder::write(loose, "data");
  ASSERT_EQ(::chmod(loose.c_str(), 0644), 0);
  ASSERT_TRUE(files::makePrivate(loose));
  EXPECT_EQ(modeOf(loose), 0600u);
  EXPECT_EQ(TempFolder::read(loose), "data");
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
  TempFolder temp;
  std::string db = temp / "velmora.db";
  TempFolder::write(db, "main");
  TempFolder::write(db + "-wal", "wal");
  TempFolder::write(db + "-shm", "shm");
  ASSERT_TRUE(files::moveAside(db, "velmora-unreadable-x.db"));
  EXPECT_FALSE(files::exists(db));
  EXPECT_FALSE(files::exists(db + "-wal"));
  EXPECT_FALSE(files::exists(db + "-shm"));
  EXPECT_EQ(TempFolder::read(temp / "velmora-unreadable-x.db"), "main");
  EXPECT_EQ(TempFolder::read(temp / "velmora-unreadable-x.db-wal"), "wal");
  EXPECT_EQ(TempFolder::read(temp / "velmora-unreadable-x.db-shm"), "shm");
}

TEST(DatabaseFilesTest, MoveAsideSkipsMissingSideFiles) {
  TempFolder temp;
  std::string db = temp / "velmora.db";
  TempFolder::write(db, "main");
  ASSERT_TRUE(files::moveAside(db, "velmora-unreadable-y.db"));
  EXPECT_EQ(TempFolder::read(temp / "velmora-unreadable-y.db"), "main");
  EXPECT_FALSE(files::exists(temp / "velmora-unreadable-y.db-wal"));
}

TEST(DatabaseFilesTest, ANameAlreadyTakenIsNeverReplaced) {
  TempFolder temp;
  std::string db = temp / "velmora.db";
  TempFolder::write(db, "new main");
  TempFolder::write(db + "-wal", "new wal");
  TempFolder::write(temp / "velmora-unreadable-z.db", "earlier main");
  auto moved = files::moveAside(db, "velmora-unreadable-z.db");
  ASSERT_FALSE(moved);
  EXPECT_EQ(moved.error(), FileError::fromErrno(EEXIST));
  // The side file moved first stays moved; the main file and the earlier one are untouched.
  EXPECT_EQ(TempFolder::read(temp / "velmora-unreadable-z.db-wal"), "new wal");
  EXPECT_EQ(TempFolder::read(db), "new main");
  EXPECT_EQ(TempFolder::read(temp / "velmora-unreadable-z.db"), "earlier main");
}

}  // namespace
}  // namespace velmora
