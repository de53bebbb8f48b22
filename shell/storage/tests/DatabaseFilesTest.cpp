/*
 * Checks how the profile's folder and database files are found, narrowed to their owner and moved
 * out of the way, mostly on real files below a TemporaryFolder. The database path comes from
 * walking to the `velmora` folder, where links and owners are checked one by one, and then making
 * the folder if it is absent. An unreadable or damaged database is moved under a dated name
 * together with its side files, and the login stores of separate groups go to a folder named after
 * it. Refusals come back as a FileError holding the errno, which the tests compare directly. The
 * cases that hand files to another user need the right to change owners.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>
#include <variant>

#include "shell/base/tests/TemporaryFolder.hpp"
#include "shell/storage/DatabaseFiles.hpp"
#include "shell/storage/tests/FileContents.hpp"

namespace velmora {
namespace {

namespace files = database_files;
using base::testing::TemporaryFolder;
using testing::readFile;
using testing::writeFile;

// Gives only the permission bits, of what a link points to rather than of the link. When stat
// fails, the zeroed struct makes the answer 0, so a caller's comparison with 0700 or 0600 fails as
// well.
mode_t modeOf(const std::filesystem::path& path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0) << path.string();
  return info.st_mode & 0777;
}

TEST(DatabaseFilesTest, DatabasePathMakesThePrivateFolder) {
  TemporaryFolder temp;
  // The trailing slash must not end up doubled in the answer, which is compared as text. Neither
  // `deep` nor `data` exists yet, so the call has to make the whole way.
  std::string dataHome = (temp / "deep/data").string() + "/";
  auto path = files::databasePath(dataHome);
  ASSERT_TRUE(path) << path.error().text();
  EXPECT_EQ(*path, (temp / "deep/data/velmora/velmora.db").string());
  EXPECT_EQ(modeOf(temp / "deep/data/velmora"), 0700u);
  // Asking for the path makes the folder but not the database file.
  EXPECT_FALSE(files::exists(*path));
}

TEST(DatabaseFilesTest, DatabasePathNarrowsAnExistingFolder) {
  TemporaryFolder temp;
  // Mode 0755 would let others list and enter the folder; the call must take that away from a
  // folder it did not make itself.
  ASSERT_EQ(::mkdir((temp / "velmora").c_str(), 0755), 0);
  ASSERT_TRUE(files::databasePath(temp.path().string()));
  EXPECT_EQ(modeOf(temp / "velmora"), 0700u);
}

// The folder linked in the program folder's place is used by its own path, so that what opens the
// folder's files without following links finds them.
TEST(DatabaseFilesTest, AnOwnLinkInThePlaceOfTheFolderIsFollowed) {
  TemporaryFolder temp;
  ASSERT_TRUE(std::filesystem::create_directories(temp / "disk/data"));
  ASSERT_EQ(::mkdir((temp / "disk/data/velmora").c_str(), 0755), 0);
  std::filesystem::create_directory_symlink(temp / "disk/data/velmora", temp / "velmora");
  auto folder = files::usableFolder(temp.path().string());
  ASSERT_TRUE(folder) << folder.error().text();
  // The expected path is made canonical too, because the temporary folder may itself be reached
  // through a link.
  EXPECT_EQ(*folder, std::filesystem::canonical(temp / "disk/data/velmora").string());
  EXPECT_EQ(modeOf(temp / "disk/data/velmora"), 0700u);
  auto path = files::databasePath(temp.path().string());
  ASSERT_TRUE(path);
  EXPECT_EQ(*path, *folder + "/velmora.db");
}

// Links on the way to the folder are followed one at a time, each checked: every link followed and
// every folder passed through must be the user's or root's. The answer is the folder's real path,
// or the errno that stopped the walk; a refused walk makes nothing behind the link.
TEST(DatabaseFilesTest, LinksOnTheWayAreFollowedOnlyThroughTheUsersOwn) {
  TemporaryFolder temp;
  // lchown changes the owner of a link itself, where chown would change its target; the chain case
  // depends on that. A failed assertion here ends only the lambda, so the case goes on, but the
  // test is already marked as failed.
  const auto otherUser = [](const std::filesystem::path& path) { ASSERT_EQ(::lchown(path.c_str(), 4242, 4242), 0); };
  struct Case {
    const char* what;
    std::function<void(const std::filesystem::path&)> make;
    // The folder's real path below the case's own folder, or the error.
    std::variant<std::string, int> answer;
  };
  const Case cases[] = {
      {"a chain of own links, one relative",
       [](const std::filesystem::path& at) {
         std::filesystem::create_directories(at / "disk/velmora");
         // A relative target counts from the folder that holds the link: `../disk` in `home` is
         // `disk` beside `home`. The next link passes through this one, so the walk goes from
         // home/data/velmora to home/mounted/velmora and ends at disk/velmora.
         std::filesystem::create_directory_symlink("../disk", at / "home/mounted");
         std::filesystem::create_directory_symlink(at / "home/mounted/velmora", at / "home/data/velmora");
       },
       std::string("disk/velmora")},
      {"a data home that is a link, the folder missing behind it",
       [](const std::filesystem::path& at) {
         std::filesystem::create_directories(at / "disk/share");
         // The loop has already made `home/data` as an empty folder; it has to go before a link
         // can take its name.
         std::filesystem::remove(at / "home/data");
         std::filesystem::create_directory_symlink(at / "disk/share", at / "home/data");
       },
       std::string("disk/share/velmora")},
      {"a link to a folder behind another user's folder",
       [&](const std::filesystem::path& at) {
         std::filesystem::create_directories(at / "theirs/velmora");
         // Only the folder in between changes owner. The `velmora` inside stays the user's own, so
         // a check of the last folder alone would let this through.
         otherUser(at / "theirs");
         std::filesystem::create_directory_symlink(at / "theirs/velmora", at / "home/data/velmora");
       },
       EPERM},
      {"another user's link in a chain",
       [&](const std::filesystem::path& at) {
         std::filesystem::create_directories(at / "disk/velmora");
         std::filesystem::create_directory_symlink(at / "disk/velmora", at / "home/theirs");
         // The first link and the folder at the end are the user's; only the middle link is not,
         // so each link of the chain has to be checked, not just the first.
         otherUser(at / "home/theirs");
         std::filesystem::create_directory_symlink(at / "home/theirs", at / "home/data/velmora");
       },
       EPERM},
      {"a data home behind another user's folder",
       [&](const std::filesystem::path& at) {
         std::filesystem::create_directories(at / "home");
         // Here no link is involved: the data home is the user's own, but its parent is not.
         otherUser(at / "home");
       },
       EPERM},
      {"a link to a folder whose disk is not connected",
       [](const std::filesystem::path& at) {
         std::filesystem::create_directories(at / "media");
         // `media` exists and `media/disk` does not. Unlike the case where only the last folder is
         // missing behind a link and gets made, a gap further up must stay a gap: making it would
         // put a new, empty profile where the disk belongs.
         std::filesystem::create_directory_symlink(at / "media/disk/velmora", at / "home/data/velmora");
       },
       ENOENT},
      {"a link to itself",
       [](const std::filesystem::path& at) {
         // The link names its own path, so following it never arrives; the walk has to end with
         // ELOOP instead of going round.
         std::filesystem::create_directory_symlink(at / "home/data/velmora", at / "home/data/velmora");
       },
       ELOOP},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets a folder named by its place in the table, starting at 0. The counter has
    // moved on by the time the answer is compared, hence `n - 1` below.
    const std::filesystem::path at = temp / std::to_string(n++);
    std::filesystem::create_directories(at / "home/data");
    c.make(at);
    auto folder = files::usableFolder((at / "home/data").string());
    if (const auto* real = std::get_if<std::string>(&c.answer)) {
      ASSERT_TRUE(folder) << folder.error().text();
      EXPECT_EQ(*folder, (std::filesystem::canonical(temp.path()) / std::to_string(n - 1) / *real).string());
      EXPECT_EQ(modeOf(*folder), 0700u);
    } else {
      ASSERT_FALSE(folder);
      EXPECT_EQ(folder.error(), FileError::fromErrno(std::get<int>(c.answer)));
    }
  }
  // Nothing was made behind a refused link or a disk that is not connected.
  EXPECT_TRUE(std::filesystem::is_empty(temp / "2/theirs/velmora"));
  // The numbers in these paths are places in the table: 2 is the folder behind another user's, 5
  // the disk that is not connected. Adding a case before them shifts both.
  EXPECT_FALSE(std::filesystem::exists(temp / "5/media/disk"));
}

TEST(DatabaseFilesTest, AFileWhereTheFolderGoesIsAFileError) {
  TemporaryFolder temp;
  writeFile(temp / "velmora", "in the way");
  auto path = files::databasePath(temp.path().string());
  ASSERT_FALSE(path);
  // On Linux errno 20 is ENOTDIR: the name is taken by something that is not a folder.
  EXPECT_EQ(path.error().text(), "file error errno 20");
}

TEST(DatabaseFilesTest, NarrowToOwnerNarrowsTheFilesThatExist) {
  TemporaryFolder temp;
  std::string db = temp / "velmora.db";
  writeFile(db, "data");
  writeFile(db + "-wal", "wal");
  // The modes are set outright because those of newly written files depend on the umask.
  ASSERT_EQ(::chmod(db.c_str(), 0644), 0);
  ASSERT_EQ(::chmod((db + "-wal").c_str(), 0664), 0);
  ASSERT_TRUE(files::narrowToOwner(db));
  EXPECT_EQ(modeOf(db), 0600u);
  EXPECT_EQ(modeOf(db + "-wal"), 0600u);
  // A missing side file is neither an error nor made by the call.
  EXPECT_FALSE(files::exists(db + "-shm"));
  EXPECT_EQ(readFile(db), "data");
}

TEST(DatabaseFilesTest, MovedAsideNameUsesTheLocalMoment) {
  std::tm moment{};
  // std::tm counts years from 1900 and months from 0, so month 0 must come out as `01`. The single
  // digits 5, 4 and 9 check the padding: 17:04:09 becomes `170409`.
  moment.tm_year = 2026 - 1900;
  moment.tm_mon = 0;
  moment.tm_mday = 5;
  moment.tm_hour = 17;
  moment.tm_min = 4;
  moment.tm_sec = 9;
  EXPECT_EQ(files::movedAsideName(moment), "velmora-unreadable-2026-01-05-170409.db");
  EXPECT_EQ(files::damagedKeptName(moment), "velmora-damaged-2026-01-05-170409.db");
}

TEST(DatabaseFilesTest, MoveAsideMovesTheThreeFilesTogether) {
  TemporaryFolder temp;
  std::string db = temp / "velmora.db";
  writeFile(db, "main");
  writeFile(db + "-wal", "wal");
  writeFile(db + "-shm", "shm");
  // The suffixes are added after the whole new name, `.db` included, because SQLite looks for a
  // write-ahead log at the database's name plus `-wal`; under another name its content would be
  // lost to the moved database.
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
  // Only the main file's new name is taken, while the one for `-wal` is free. The call therefore
  // gets as far as moving one file before it meets EEXIST.
  writeFile(temp / "velmora-unreadable-z.db", "earlier main");
  auto moved = files::moveAside(db, "velmora-unreadable-z.db");
  ASSERT_FALSE(moved);
  EXPECT_EQ(moved.error(), FileError::fromErrno(EEXIST));
  // The side file moved first stays moved; the main file and the earlier one are untouched.
  EXPECT_EQ(readFile(temp / "velmora-unreadable-z.db-wal"), "new wal");
  EXPECT_EQ(readFile(db), "new main");
  EXPECT_EQ(readFile(temp / "velmora-unreadable-z.db"), "earlier main");
}

TEST(DatabaseFilesTest, LoginStoresAsideNameStandsBesideTheMovedDatabase) {
  // A final `.db` is dropped before the ending is added; a name without it is used whole.
  EXPECT_EQ(files::loginStoresAsideName("velmora-unreadable-2026-01-02-030405.db"),
            "velmora-unreadable-2026-01-02-030405-website-data");
  EXPECT_EQ(files::loginStoresAsideName("other"), "other-website-data");
}

// Both ids are in the uppercase form that Uuid gives as text, which is also how a store's folder
// has to be named to count as one.
constexpr const char* storeA = "0F6E1D4C-2B3A-4998-8877-665544332211";
constexpr const char* storeB = "A1B2C3D4-E5F6-4789-8ABC-DEF012345678";

// The separate groups' stores move, with everything inside them; what is not such a store stays.
TEST(DatabaseFilesTest, KeepLoginStoresAsideMovesOnlyTheSeparateGroupsFolders) {
  namespace fs = std::filesystem;
  TemporaryFolder temp;
  const fs::path data = temp / "website-data";
  const fs::path aside = temp / "velmora-unreadable-z-website-data";
  fs::create_directories(data / storeA / "cache");
  writeFile(data / storeA / "cookies.sqlite", "logins of A");
  fs::create_directories(data / storeB);
  fs::create_directories(data / "shared");
  writeFile(data / "shared" / "cookies.sqlite", "shared logins");
  // This is storeB's id in lowercase: a valid identifier, but not a store's folder name, so it
  // stays.
  fs::create_directories(data / "a1b2c3d4-e5f6-4789-8abc-def012345678");
  fs::create_directories(temp / "outside");
  // The link and the file below have names that would pass as stores. They stay because the kind
  // of entry counts as well as its name.
  fs::create_directory_symlink(temp / "outside", data / "11111111-2222-4333-8444-555555555555");
  writeFile(data / "22222222-2222-4333-8444-555555555555", "a file named like a store");

  auto kept = files::keepLoginStoresAside((temp / "velmora.db").string(), "velmora-unreadable-z-website-data");
  ASSERT_TRUE(kept) << kept.error().text();
  // Of the six entries in `website-data` only storeA and storeB count.
  EXPECT_EQ(*kept, 2u);
  EXPECT_EQ(modeOf(aside), 0700u);
  EXPECT_EQ(readFile(aside / storeA / "cookies.sqlite"), "logins of A");
  EXPECT_TRUE(fs::is_directory(aside / storeA / "cache"));
  EXPECT_TRUE(fs::is_directory(aside / storeB));
  EXPECT_FALSE(fs::exists(data / storeA));
  EXPECT_FALSE(fs::exists(data / storeB));
  EXPECT_EQ(readFile(data / "shared" / "cookies.sqlite"), "shared logins");
  EXPECT_TRUE(fs::is_directory(data / "a1b2c3d4-e5f6-4789-8abc-def012345678"));
  EXPECT_TRUE(fs::is_symlink(data / "11111111-2222-4333-8444-555555555555"));
  EXPECT_TRUE(fs::is_regular_file(data / "22222222-2222-4333-8444-555555555555"));
  // Nothing was written through the link either.
  EXPECT_TRUE(fs::is_empty(temp / "outside"));
}

// The stores of groups a rebuilt database still names stay where they are.
TEST(DatabaseFilesTest, KeepLoginStoresAsideLeavesTheStoresOfGroupsThatStay) {
  namespace fs = std::filesystem;
  TemporaryFolder temp;
  const fs::path data = temp / "website-data";
  fs::create_directories(data / storeA);
  fs::create_directories(data / storeB);
  // The last argument lists the groups whose stores must not move; storeB is in it, so one store
  // is counted instead of two.
  auto kept = files::keepLoginStoresAside((temp / "velmora.db").string(), "velmora-damaged-z-website-data",
                                          {*Uuid::parse(storeB)});
  ASSERT_TRUE(kept) << kept.error().text();
  EXPECT_EQ(*kept, 1u);
  EXPECT_TRUE(fs::is_directory(temp / "velmora-damaged-z-website-data" / storeA));
  EXPECT_FALSE(fs::exists(data / storeA));
  EXPECT_TRUE(fs::is_directory(data / storeB));
}

TEST(DatabaseFilesTest, KeepLoginStoresAsideWithNothingToKeepMakesNoFolder) {
  namespace fs = std::filesystem;
  TemporaryFolder temp;
  const std::string db = (temp / "velmora.db").string();
  // There is no `website-data` folder yet, which counts as nothing to keep and not as a failure.
  auto none = files::keepLoginStoresAside(db, "x-website-data");
  ASSERT_TRUE(none);
  EXPECT_EQ(*none, 0u);
  fs::create_directories(temp / "website-data" / "shared");
  auto shared = files::keepLoginStoresAside(db, "x-website-data");
  ASSERT_TRUE(shared);
  EXPECT_EQ(*shared, 0u);
  EXPECT_FALSE(fs::exists(temp / "x-website-data"));
  // A name that leads out of the database's folder is refused for itself: the same call with a
  // plain name has just succeeded with nothing to move.
  EXPECT_FALSE(files::keepLoginStoresAside(db, "../elsewhere"));
}

TEST(DatabaseFilesTest, AKeptStoreNeverReplacesOneAsideAlready) {
  namespace fs = std::filesystem;
  TemporaryFolder temp;
  fs::create_directories(temp / "website-data" / storeA);
  writeFile(temp / "website-data" / storeA / "cookies.sqlite", "newer");
  fs::create_directories(temp / "aside" / storeA);
  writeFile(temp / "aside" / storeA / "cookies.sqlite", "earlier");
  auto kept = files::keepLoginStoresAside((temp / "velmora.db").string(), "aside");
  ASSERT_FALSE(kept);
  EXPECT_EQ(kept.error(), FileError::fromErrno(EEXIST));
  // Both copies keep their content, so a refused move loses neither the earlier logins nor the
  // newer ones.
  EXPECT_EQ(readFile(temp / "aside" / storeA / "cookies.sqlite"), "earlier");
  EXPECT_EQ(readFile(temp / "website-data" / storeA / "cookies.sqlite"), "newer");
}

// The separate groups' stores beside the database are told to the rebuild by their ids: the shared
// store, links and other names are not among them.
TEST(DatabaseFilesTest, SeparateStoresBesideNamesTheSeparateGroupsFolders) {
  namespace fs = std::filesystem;
  TemporaryFolder temp;
  const fs::path data = temp / "website-data";
  // Without a `website-data` folder the answer is simply empty.
  EXPECT_TRUE(files::separateStoresBeside((temp / "velmora.db").string()).empty());
  fs::create_directories(data / storeA);
  fs::create_directories(data / "shared");
  fs::create_directories(temp / "outside");
  // The link bears a proper store name, so only its being a link keeps storeB out of the answer.
  fs::create_directory_symlink(temp / "outside", data / storeB);
  EXPECT_EQ(files::separateStoresBeside((temp / "velmora.db").string()), std::vector<std::string>{storeA});
}

// A rebuild that ended between keeping the damaged file and putting the repaired one in place
// left the database under a second name; that name is found, and only a second name of the
// database itself.
TEST(DatabaseFilesTest, ADamagedFileKeptUnderASecondNameIsFound) {
  namespace fs = std::filesystem;
  TemporaryFolder temp;
  const fs::path database = temp / "velmora.db";
  writeFile(database, "damaged");
  // The name and the bytes fit, but this is a separate file. Only a hard link, which shares the
  // database's inode, is a second name of it.
  writeFile(temp / "velmora-damaged-2026-01-01-000000.db", "damaged");
  EXPECT_EQ(files::damagedKeptLink(database.string()), std::nullopt);
  // This one is the same file, but its name has the prefix for unreadable databases, so it does
  // not count either.
  fs::create_hard_link(database, temp / "velmora-unreadable-2026-01-01-000000.db");
  EXPECT_EQ(files::damagedKeptLink(database.string()), std::nullopt);
  // Now both conditions hold at once. The answer is the bare file name, without the folder.
  fs::create_hard_link(database, temp / "velmora-damaged-2026-01-02-000000.db");
  EXPECT_EQ(files::damagedKeptLink(database.string()),
            std::optional<std::string>("velmora-damaged-2026-01-02-000000.db"));
}

}  // namespace
}  // namespace velmora
