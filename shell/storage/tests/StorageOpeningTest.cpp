/*
 * Runs whole openings of storage against a temporary data folder and a fake keyring, and checks
 * which of three ends each one reaches: the database opened, the old one moved aside and a new one
 * made, or storage closed for the launch. The fixture's `launch` opens and waits, and the keyring
 * and folder live on between the launches of one test, so a test usually launches once to make a
 * database, spoils something, and launches again. The log lines, the reason for closing, the
 * files' bytes and the keyring's counters then show what was touched. Some tests need the
 * sqlcipher client or a special mount and are skipped without them.
 */
#include <glib.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <regex>

#include "shell/base/tests/TemporaryFolder.hpp"
#include "shell/settings/Settings.hpp"
#include "shell/storage/StorageOpening.hpp"
#include "shell/storage/tests/FakeKeyring.hpp"
#include "shell/storage/tests/FileContents.hpp"
#include "shell/storage/tests/FullMount.hpp"
#include "shell/storage/tests/ReadOnlyMount.hpp"
#include "shell/storage/tests/StorageTestSupport.hpp"

namespace velmora {
namespace {

using namespace std::chrono_literals;
using base::testing::TemporaryFolder;
using testing::at;
using testing::FakeKeyring;
using testing::readFile;
using testing::run;
using testing::writeFile;

// Handed to the opening in place of a name made from the clock, so tests know the path beforehand.
// It is the same at each launch of a test, which also lets a test occupy the name first.
constexpr const char* movedName = "velmora-unreadable-2026-01-02-030405.db";
// Has the right form, 64 hex digits, so it passes the check of the form and fails only when the
// engine tries it.
constexpr const char* otherKey = "00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff";

// GoogleTest builds a new fixture for each test, so no test sees the folder or the keyring of
// another.
class StorageOpeningTest : public ::testing::Test {
 protected:
  std::string folder() const { return (data_ / "velmora").string(); }
  std::string database() const { return folder() + "/velmora.db"; }
  // The suffix goes after the whole name, as SQLite names its side files: the log of the moved
  // database ends in ".db-wal".
  std::string moved(const char* suffix = "") const { return folder() + "/" + movedName + suffix; }

  // The two times of 0 are the limits for pruning. Visits and connections in these tests are not
  // older than 1970, so nothing is pruned unless a test sets later limits.
  StorageOpeningPlan plan(std::int64_t nowMs = 1'700'000'000'000) const {
    return StorageOpeningPlan{StorageLocation::file, at(nowMs), at(0), at(0), data_.path().string()};
  }

  // Opens as a launch does and waits until the opening has run.
  std::unique_ptr<Storage> launch(StorageOpeningPlan launchPlan) {
    auto storage = StorageOpening::open(std::move(launchPlan), keyring_, [] { return std::string(movedName); });
    // The call queues behind the opening, so its answer means that the opening is over. The answer
    // is ignored, because a storage that stayed closed answers too, with a failure.
    run(storage->loginGroupIds());
    return storage;
  }
  std::unique_ptr<Storage> launch() { return launch(plan()); }

  // The storage lines logged by one launch that is then closed again.
  std::vector<std::string> launchAndClose() {
    // Must exist before the launch to catch the line of the opening.
    log::LogRecorder recorder;
    launch()->close(10s);
    return testing::storageLines(recorder);
  }

  static bool sqlcipherClientPresent() {
    gchar* client = g_find_program_in_path("sqlcipher");
    g_free(client);
    return client != nullptr;
  }

  // Runs SQL on a database file with a key through the sqlcipher client, as another program
  // would, and answers what it printed after the key's own "ok" line.
  static std::optional<std::string> sqlOutput(const std::string& path, const std::string& key, const std::string& sql) {
    // The x'...' form hands SQLCipher the key's bytes directly, without deriving a key from a
    // passphrase.
    std::string script = "PRAGMA key = \"x'" + key + "'\"; " + sql;
    const char* argv[] = {"sqlcipher", path.c_str(), script.c_str(), nullptr};
    gchar* out = nullptr;
    gint status = -1;
    // False means that the client could not be started at all. A client that ran and failed is
    // caught by the check of its exit status below.
    if (!g_spawn_sync(nullptr, const_cast<gchar**>(argv), nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr, &out, nullptr,
                      &status, nullptr)) {
      return std::nullopt;
    }
    std::string printed = out != nullptr ? out : "";
    g_free(out);
    if (!g_spawn_check_wait_status(status, nullptr)) return std::nullopt;
    // Removed only when it is there at the very start: "ok\n50\n" becomes "50\n", and output
    // without the line stays whole.
    if (printed.rfind("ok\n", 0) == 0) printed.erase(0, 3);
    return printed;
  }

  // The same on the database with the kept key.
  bool runSql(const std::string& sql) { return sqlOutput(database(), *keyring_->item, sql).has_value(); }

  TemporaryFolder data_;
  std::shared_ptr<FakeKeyring> keyring_ = std::make_shared<FakeKeyring>();
};

// The pattern must cover the whole text, so a pattern for the end of a line has to begin with
// ".*".
bool matches(const std::string& text, const char* pattern) { return std::regex_match(text, std::regex(pattern)); }

// Follows links, so for a link it answers the mode of the target. The mask drops the file type:
// 0100600 becomes 0600. When the call fails the test is marked as failed and the answer is 0.
mode_t modeOf(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
  return info.st_mode & 0777;
}

TEST_F(StorageOpeningTest, FirstLaunchKeepsANewKeyAndMakesTheDatabase) {
  log::LogRecorder recorder;
  auto storage = launch();
  EXPECT_TRUE(storage->isOpen());
  EXPECT_EQ(storage->place(), StoragePlace::file);
  EXPECT_EQ(storage->closedBecause(), std::nullopt);
  ASSERT_TRUE(keyring_->item);
  EXPECT_TRUE(matches(*keyring_->item, "[0-9a-f]{64}"));
  EXPECT_EQ(keyring_->adds, 1);
  // Nobody but the owner may enter the folder or read the database.
  EXPECT_EQ(modeOf(folder()), 0700u);
  EXPECT_EQ(modeOf(database()), 0600u);
  auto lines = testing::storageLines(recorder);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_TRUE(matches(lines[0], "storage: opened in [0-9]+ ms, pruned 0 visits, pruned 0 connections, 0 didn't finish"))
      << lines[0];
  // The file is encrypted: it does not begin the way a plain database does.
  storage->close(10s);
  // SQLite's header is these 15 characters and a zero byte, which is left out of the comparison.
  EXPECT_NE(readFile(database()).substr(0, 15), "SQLite format 3");
}

TEST_F(StorageOpeningTest, ALaterLaunchOpensTheSameDatabaseWithTheKeptKey) {
  {
    auto first = launch();
    first->recordVisit("https://example.org/", at(1'700'000'000'000), std::nullopt);
    // The close gives the queued visit time to be written before the second launch reads it.
    first->close(10s);
  }
  std::string key = *keyring_->item;
  auto second = launch();
  EXPECT_EQ(*keyring_->item, key);
  EXPECT_EQ(keyring_->adds, 1);
  auto recent = run(second->recentPages());
  ASSERT_TRUE(recent);
  EXPECT_EQ(recent->size(), 1u);
  EXPECT_FALSE(testing::readFile(moved()).size());
}

TEST_F(StorageOpeningTest, AMissingKeyMovesTheDatabaseAsideBeforeOpening) {
  launchAndClose();
  // Written by hand after the close, so the test can tell that the side files move along with the
  // database and keep their bytes.
  writeFile(database() + "-wal", "old log");
  writeFile(database() + "-shm", "old shared memory");
  // Read before the launch that moves the file, to compare it with the moved one.
  std::string oldDatabase = readFile(database());
  keyring_->item.reset();
  auto lines = launchAndClose();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_TRUE(matches(lines[0],
                      "storage: opened a new database in [0-9]+ ms, pruned 0 visits, pruned 0 connections, 0 didn't "
                      "finish; the old one was moved aside: it had no key"))
      << lines[0];
  EXPECT_EQ(readFile(moved()), oldDatabase);
  EXPECT_EQ(readFile(moved("-wal")), "old log");
  EXPECT_EQ(readFile(moved("-shm")), "old shared memory");
  EXPECT_NE(readFile(database()), oldDatabase);
  // The first window tells where the old file went.
  for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(moved(suffix));
  // The names had to be freed above because the next move uses the same one, and a name already
  // taken closes storage instead.
  keyring_->item.reset();
  EXPECT_EQ(launch()->movedAside(), (MovedAside{MovedAside::Because::noKey, movedName}));
}

TEST_F(StorageOpeningTest, AKeyThatDoesNotOpenTheDatabaseMovesItAsideAndStartsANewOne) {
  launchAndClose();
  std::string oldDatabase = readFile(database());
  // The keyring now holds a well-formed key that belongs to no database here, unlike the test
  // before, where it held none.
  keyring_->item = otherKey;
  log::LogRecorder recorder;
  auto storage = launch();
  EXPECT_TRUE(storage->isOpen());
  auto lines = testing::storageLines(recorder);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_TRUE(matches(lines[0], ".*; the old one was moved aside: its key didn't open it")) << lines[0];
  EXPECT_EQ(readFile(moved()), oldDatabase);
  // The key stays as it was: the new database is made with it, and no further key is saved.
  EXPECT_EQ(*keyring_->item, otherKey);
}

TEST_F(StorageOpeningTest, ADatabaseMovedAsideKeepsItsLatestChangesForItsOwnKey) {
  if (!sqlcipherClientPresent()) GTEST_SKIP() << "the sqlcipher client is not installed";
  // A copy of a database taken while its program ran: recent changes still in the log file.
  auto first = launch();
  for (int i = 0; i < 50; ++i) first->recordVisit("https://example.org/" + std::to_string(i), at(i), std::nullopt);
  // Queued after the 50 visits, so its answer means that they have been written.
  ASSERT_TRUE(run(first->recentPages()));
  std::string main = readFile(database());
  std::string log = readFile(database() + "-wal");
  std::string shared = readFile(database() + "-shm");
  ASSERT_FALSE(log.empty());
  // Ending the storage may fold the log into the database and remove it. The three copies taken
  // while it was open are therefore written back afterwards, to restore the state with a full log.
  first.reset();
  writeFile(database(), main);
  writeFile(database() + "-wal", log);
  writeFile(database() + "-shm", shared);
  // Kept because the item is replaced next, and the moved database can only be read with this key.
  std::string firstKey = *keyring_->item;

  keyring_->item = otherKey;
  auto second = launch();
  EXPECT_TRUE(second->isOpen());
  // The engine's failed attempt may fold the log into the file before the move; nothing is lost.
  auto count = sqlOutput(moved(), firstKey, "SELECT count(*) FROM history_items;");
  ASSERT_TRUE(count);
  // The client ends its output with a line break. Fewer than 50 would mean that the visits in the
  // log were lost by the move.
  EXPECT_EQ(*count, "50\n");
}

TEST_F(StorageOpeningTest, AnUnreadableFileIsMovedAsideAndANewDatabaseMade) {
  // No launch has run yet, so the folder must be made by hand.
  ASSERT_EQ(g_mkdir_with_parents(folder().c_str(), 0700), 0);
  writeFile(database(), "this is not a database at all, just some bytes that fill a page or two");
  keyring_->item = otherKey;
  log::LogRecorder recorder;
  auto storage = launch();
  EXPECT_TRUE(storage->isOpen());
  EXPECT_EQ(readFile(moved()), "this is not a database at all, just some bytes that fill a page or two");
  auto lines = testing::storageLines(recorder);
  ASSERT_EQ(lines.size(), 1u);
  // An encrypted database has no readable header, so a file of other bytes looks the same to the
  // engine as a database with another key. That is why the reason names the key and not damage.
  EXPECT_TRUE(matches(lines[0], ".*; the old one was moved aside: its key didn't open it")) << lines[0];
  // The first window tells where the old file went.
  EXPECT_EQ(storage->movedAside(), (MovedAside{MovedAside::Because::keyDidNotOpen, movedName}));
}

// A database cut to half its length, as a failing copy leaves it: its key still opens it, so it is
// moved aside as damaged, not as a database the key does not open, and a new one is made.
TEST_F(StorageOpeningTest, ADatabaseCutToHalfItsLengthIsMovedAsideAsDamaged) {
  {
    auto first = launch();
    // The padding alone comes to 2000 times 100, or 200,000 characters, so the database spans many
    // pages and half of it still holds the first one, by which the key is tested.
    for (int i = 0; i < 2000; ++i)
      first->recordVisit("https://example.org/" + std::to_string(i) + "/" + std::string(100, 'p'), at(i), std::nullopt);
    ASSERT_TRUE(run(first->recentPages()));
    first->close(10s);
  }
  // A log left beside the database could supply pages that the cut takes away.
  for (const char* suffix : {"-wal", "-shm"}) std::filesystem::remove(database() + suffix);
  std::filesystem::resize_file(database(), std::filesystem::file_size(database()) / 2);
  // Taken after the cut, because the damaged bytes are what must be found under the new name.
  const std::string cut = readFile(database());
  log::LogRecorder recorder;
  auto storage = launch();
  EXPECT_TRUE(storage->isOpen());
  EXPECT_EQ(readFile(moved()), cut);
  auto lines = testing::storageLines(recorder);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_TRUE(matches(lines[0], ".*; the old one was moved aside: it is damaged")) << lines[0];
  EXPECT_EQ(storage->movedAside(), (MovedAside{MovedAside::Because::damaged, movedName}));
}

TEST_F(StorageOpeningTest, ALogFileWithoutADatabaseIsNotMovedBeforeOpening) {
  ASSERT_EQ(g_mkdir_with_parents(folder().c_str(), 0700), 0);
  // There is no database to protect and no key in the keyring, so this launch counts as a first
  // one and must not fail over the stray log.
  writeFile(database() + "-wal", "a log left without its database");
  auto storage = launch();
  EXPECT_TRUE(storage->isOpen());
  ASSERT_TRUE(keyring_->item);
}

TEST_F(StorageOpeningTest, AMovedAsideNameAlreadyTakenClosesStorageAndReplacesNothing) {
  ASSERT_EQ(g_mkdir_with_parents(folder().c_str(), 0700), 0);
  writeFile(database(), "this is not a database at all, just some bytes that fill a page or two");
  // Takes the name that the opening is about to use. Renaming over it would destroy a database
  // kept earlier.
  writeFile(moved(), "moved aside earlier in the same second");
  keyring_->item = otherKey;
  log::LogRecorder recorder;
  auto storage = launch();
  EXPECT_FALSE(storage->isOpen());
  // On Linux errno 17 is EEXIST, the name already being there.
  EXPECT_EQ(testing::storageLines(recorder),
            (std::vector<std::string>{"storage: closed this launch: file error errno 17"}));
  EXPECT_EQ(readFile(moved()), "moved aside earlier in the same second");
  EXPECT_EQ(readFile(database()), "this is not a database at all, just some bytes that fill a page or two");
  // A call on a storage that did not open is still answered, with `closed`, rather than left
  // waiting.
  EXPECT_EQ(run(storage->addNest("Work", NestLoginsChoice::shared, at(0))).error(), StorageFailure::closed());
}

TEST_F(StorageOpeningTest, ADatabaseThatOpensMovesNothingAside) {
  launchAndClose();
  EXPECT_EQ(launch()->movedAside(), std::nullopt);
}

// A data folder moved to another disk and linked back in its place is the user's data folder.
TEST_F(StorageOpeningTest, ADataFolderThatIsTheUsersLinkToTheUsersFolderKeepsTheDatabase) {
  // Lies inside the temporary folder but outside the data folder, and plays the part of the other
  // disk.
  const std::filesystem::path elsewhere = data_ / "other-disk/velmora";
  ASSERT_TRUE(std::filesystem::create_directories(elsewhere));
  std::filesystem::create_directory_symlink(elsewhere, folder());
  {
    auto storage = launch();
    ASSERT_TRUE(storage->isOpen());
    storage->recordVisit("https://example.org/", at(1'700'000'000'000), std::nullopt);
    storage->close(10s);
  }
  // The link itself must survive; replacing it with a real folder would cut the user off from the
  // data behind it.
  EXPECT_TRUE(std::filesystem::is_symlink(folder()));
  EXPECT_TRUE(std::filesystem::is_regular_file(elsewhere / "velmora.db"));
  // The folder was created with the default mode, which the umask usually leaves wider than this,
  // so the opening has to narrow the link's target too.
  EXPECT_EQ(modeOf(elsewhere.string()), 0700u);
  auto again = launch();
  ASSERT_TRUE(again->isOpen());
  auto recent = run(again->recentPages());
  ASSERT_TRUE(recent);
  EXPECT_EQ(recent->size(), 1u);
  EXPECT_EQ(again->movedAside(), std::nullopt);
}

// What the opening tells of a data folder it cannot use, for the user to act on. Each case leaves
// the keyring and the folder as they were.
TEST_F(StorageOpeningTest, ADataFolderThatCannotBeUsedIsToldByItsCause) {
  const std::filesystem::path elsewhere = data_ / "elsewhere";
  ASSERT_TRUE(std::filesystem::create_directories(elsewhere));
  // Changes the owner of a link itself and not of its target, which lets the cases below spoil one
  // step of a path at a time. Giving files to another user needs root's rights. A failed assertion
  // in here leaves only the lambda, not the test.
  const auto otherUser = [](const std::filesystem::path& path) { ASSERT_EQ(::lchown(path.c_str(), 4242, 4242), 0); };
  struct Case {
    const char* what;
    // A function, so that a case is set up when its turn comes, after the one before it has been
    // cleared away.
    std::function<void()> make;
    StorageClosedReason reason;
  };
  const Case cases[] = {
      {"a link to nothing (a disk not connected)",
       [&] { std::filesystem::create_directory_symlink(data_ / "gone", folder()); },
       StorageClosedReason::folderMissing},
      {"another user's link",
       [&] {
         std::filesystem::create_directory_symlink(elsewhere, folder());
         otherUser(folder());
       },
       StorageClosedReason::folderNotOwned},
      {"a link to another user's folder",
       [&] {
         std::filesystem::create_directory_symlink(elsewhere, folder());
         otherUser(elsewhere);
       },
       StorageClosedReason::folderNotOwned},
      {"a link through another user's folder",
       [&] {
         // The folder at the end belongs to the user and only the one above it does not: whoever
         // owns a folder can swap what lies in it, so the whole path counts.
         std::filesystem::create_directories(elsewhere / "velmora");
         std::filesystem::create_directory_symlink(elsewhere / "velmora", folder());
         otherUser(elsewhere);
       },
       StorageClosedReason::folderNotOwned},
      {"a link to another user's link",
       [&] {
         // Two links in a row, of which the second belongs to somebody else, while the folder they
         // lead to is the user's own.
         std::filesystem::create_directory_symlink(elsewhere, data_ / "theirs");
         otherUser(data_ / "theirs");
         std::filesystem::create_directory_symlink(data_ / "theirs", folder());
       },
       StorageClosedReason::folderNotOwned},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Removes the link and not what it leads to, and does nothing when the name is not there, as
    // in the first round.
    std::filesystem::remove(folder());
    std::filesystem::remove(data_ / "theirs");
    std::filesystem::remove(elsewhere / "velmora");
    // Two of the cases give this folder away. Without taking it back, the next case would be
    // refused for the wrong cause.
    ASSERT_EQ(::lchown(elsewhere.c_str(), ::geteuid(), ::getegid()), 0);
    c.make();
    auto storage = launch();
    EXPECT_FALSE(storage->isOpen());
    EXPECT_EQ(storage->closedBecause(), c.reason);
    // Not reset between the cases, so it also shows that none of the earlier ones searched the
    // keyring.
    EXPECT_EQ(keyring_->finds, 0);
    // Folders made by the cases may be there, but a file would mean that the opening wrote through
    // the link.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(elsewhere))
      EXPECT_TRUE(entry.is_directory()) << entry.path();
  }
}

// A database that is a link, or whose log or index is one, is refused before any key is read:
// followed, its log and index would be made beside the link's target, outside the folder.
TEST_F(StorageOpeningTest, ADatabaseFileThatIsALinkIsRefused) {
  {
    auto first = launch();
    ASSERT_TRUE(first->isOpen());
  }
  const std::filesystem::path target = data_ / "target.db";
  for (const char* suffix : {"", "-wal", "-shm"}) {
    SCOPED_TRACE(std::string("velmora.db") + suffix);
    // Leftovers of the first launch would stand where a link is to be made.
    for (const char* side : {"-wal", "-shm"}) std::filesystem::remove(database() + side);
    // To test the database as a link, the file itself moves away. For the side files it must stay
    // a real file, so that the link beside it is the sole cause of a refusal; the target is then a
    // copy, overwritten in the last round because the round before left one.
    if (std::string(suffix).empty()) {
      std::filesystem::rename(database(), target);
    } else {
      std::filesystem::copy_file(database(), target, std::filesystem::copy_options::overwrite_existing);
    }
    // For the log and the index this link leads to a file that does not exist, which must be
    // refused just the same.
    std::filesystem::create_symlink(target.string() + suffix, database() + suffix);
    const std::string before = readFile(target);
    // The launch that made the database has searched the keyring, so the count starts again.
    keyring_->finds = 0;
    log::LogRecorder recorder;
    auto storage = launch();
    EXPECT_FALSE(storage->isOpen());
    EXPECT_EQ(storage->closedBecause(), StorageClosedReason::linkInFolder);
    EXPECT_EQ(keyring_->finds, 0);
    EXPECT_EQ(readFile(target), before);
    EXPECT_FALSE(std::filesystem::exists(target.string() + "-wal"));
    EXPECT_EQ(testing::storageLines(recorder),
              std::vector<std::string>{"storage: closed this launch: velmora.db" + std::string(suffix) +
                                       " is a link, and links inside the data folder aren't followed"});
    std::filesystem::remove(database() + suffix);
    // Puts the real database back for the rounds that follow, which copy it.
    if (std::string(suffix).empty()) std::filesystem::rename(target, database());
  }
}

// A program that could not hold the profile opens nothing of it: no key is read or made and no
// file is made or moved.
TEST_F(StorageOpeningTest, AProfileNotHeldKeepsTheStoreClosedAndTouchesNothing) {
  // Two rows are file errors and differ only in their errno: a read-only file system is told as
  // not writable, while an input or output error is told as a fault of the database.
  const std::pair<ProfileRefusal, StorageClosedReason> cases[] = {
      {ProfileRefusal::inUse(), StorageClosedReason::profileInUse},
      {ProfileRefusal::fileError(FileError::fromErrno(EROFS)), StorageClosedReason::notWritable},
      {ProfileRefusal::fileError(FileError::fromErrno(EIO)), StorageClosedReason::database},
      {ProfileRefusal::lockFile(ProfileRefusal::LockFileFault::folder), StorageClosedReason::lockFile},
  };
  for (const auto& [refusal, reason] : cases) {
    SCOPED_TRACE(refusal.text());
    StorageOpeningPlan refused = plan();
    refused.refused = refusal;
    log::LogRecorder recorder;
    auto storage = launch(std::move(refused));
    EXPECT_FALSE(storage->isOpen());
    EXPECT_EQ(storage->closedBecause(), reason);
    EXPECT_EQ(keyring_->finds, 0);
    // This test makes no folder by hand, so its mere existence would show that a refused launch
    // had written something.
    EXPECT_FALSE(std::filesystem::exists(folder()));
    EXPECT_EQ(testing::storageLines(recorder),
              std::vector<std::string>{"storage: closed this launch: " + refusal.text()});
  }
}

// A home on a disk mounted read-only: the cause is the disk, not the database.
TEST_F(StorageOpeningTest, AReadOnlyDataHomeIsToldAsNotWritable) {
  // The database must be there before the mount, because nothing can be created afterwards.
  launchAndClose();
  const std::string before = readFile(database());
  testing::ReadOnlyMount readOnly(data_.path());
  // Mounting takes rights that the tests may not have, so this is a skip and not a failure.
  if (!readOnly.mounted()) GTEST_SKIP() << "no read-only mount here: " << readOnly.why();
  auto storage = launch();
  EXPECT_FALSE(storage->isOpen());
  EXPECT_EQ(storage->closedBecause(), StorageClosedReason::notWritable);
  // Reading the fault as a damaged database or a wrong key would have led to an attempt to move it
  // aside.
  EXPECT_FALSE(std::filesystem::exists(moved()));
  EXPECT_EQ(readFile(database()), before);
}

// A disk that filled up while the program was away: the database cannot start its log, and the
// cause told is the disk, not the database; the database stays as it was, and nothing is moved.
TEST_F(StorageOpeningTest, AFullDiskAtTheStartIsToldAsNotWritable) {
  launchAndClose();
  const std::string before = readFile(database());
  // The database already exists, so the full disk is met while opening it, not while making it.
  testing::FullMount full(data_.path());
  if (!full.mounted()) GTEST_SKIP() << "no small disk here: " << full.why();
  log::LogRecorder recorder;
  auto storage = launch();
  EXPECT_FALSE(storage->isOpen());
  EXPECT_EQ(storage->closedBecause(), StorageClosedReason::notWritable);
  // The text is built from the errno, so the line must name the lack of space itself and not an
  // error code of the database engine.
  EXPECT_EQ(testing::storageLines(recorder),
            (std::vector<std::string>{"storage: closed this launch: " + FileError::fromErrno(ENOSPC).text()}));
  EXPECT_FALSE(std::filesystem::exists(moved()));
  EXPECT_EQ(readFile(database()), before);
}

TEST_F(StorageOpeningTest, ALockedKeyringTouchesNothing) {
  launchAndClose();
  std::string oldDatabase = readFile(database());
  std::string key = *keyring_->item;
  // The item stays in the keyring but can't be read. Taking this for a missing key would move a
  // good database aside and start an empty one.
  keyring_->findError = KeyringError::locked();
  log::LogRecorder recorder;
  auto storage = launch();
  EXPECT_FALSE(storage->isOpen());
  EXPECT_EQ(testing::storageLines(recorder),
            (std::vector<std::string>{"storage: closed this launch: keyring error -25308 (the keyring is locked)"}));
  EXPECT_EQ(readFile(database()), oldDatabase);
  EXPECT_FALSE(std::filesystem::exists(moved()));
  EXPECT_EQ(*keyring_->item, key);
  // The one add is that of the first launch.
  EXPECT_EQ(keyring_->adds, 1);
  EXPECT_EQ(storage->closedBecause(), StorageClosedReason::keyringLocked);
}

TEST_F(StorageOpeningTest, AFailedKeySaveTouchesNothing) {
  ASSERT_EQ(g_mkdir_with_parents(folder().c_str(), 0700), 0);
  // A database without a key in the keyring would normally be moved aside. The file staying in
  // place shows that the new key has to be saved before anything is moved; otherwise a failed save
  // would leave neither the old database in place nor a key for a new one.
  writeFile(database(), "whatever was here");
  keyring_->addError = KeyringError{2, "Cannot create an item in a locked collection"};
  log::LogRecorder recorder;
  auto storage = launch();
  EXPECT_FALSE(storage->isOpen());
  EXPECT_EQ(testing::storageLines(recorder),
            (std::vector<std::string>{
                "storage: closed this launch: keyring error 2 (Cannot create an item in a locked collection)"}));
  EXPECT_EQ(readFile(database()), "whatever was here");
  EXPECT_FALSE(std::filesystem::exists(moved()));
  // A different reason from `keyringLocked`, which the test before expects.
  EXPECT_EQ(storage->closedBecause(), StorageClosedReason::keyring);
}

TEST_F(StorageOpeningTest, AMalformedKeyLeavesTheFilesWhereTheyAre) {
  launchAndClose();
  std::string oldDatabase = readFile(database());
  // A key of the wrong form says nothing about the database, so unlike a well-formed key that
  // doesn't open it, this one must not cause a move.
  keyring_->item = "not sixty-four hex digits";
  log::LogRecorder recorder;
  auto storage = launch();
  EXPECT_FALSE(storage->isOpen());
  EXPECT_EQ(testing::storageLines(recorder),
            (std::vector<std::string>{"storage: closed this launch: the key isn't 64 hex characters"}));
  EXPECT_EQ(readFile(database()), oldDatabase);
  EXPECT_FALSE(std::filesystem::exists(moved()));
  // The error comes from checking the key, and the user is told of the keyring because that is
  // where the bad key lies.
  EXPECT_EQ(storage->closedBecause(), StorageClosedReason::keyring);
}

TEST_F(StorageOpeningTest, ADatabaseFromANewerVersionStaysAndStorageIsClosed) {
  if (!sqlcipherClientPresent()) GTEST_SKIP() << "the sqlcipher client is not installed";
  launchAndClose();
  // SQLite stores this number in the database for the program's own use. Setting it to 99 makes
  // the file look like one of schema 99, the number expected in the log line.
  ASSERT_TRUE(runSql("PRAGMA user_version = 99;"));
  // Read after the change, so the comparison below covers the opening alone.
  std::string newer = readFile(database());
  log::LogRecorder recorder;
  auto storage = launch();
  EXPECT_FALSE(storage->isOpen());
  EXPECT_EQ(
      testing::storageLines(recorder),
      (std::vector<std::string>{"storage: closed this launch: the database is from a newer Velmora (schema 99)"}));
  EXPECT_EQ(readFile(database()), newer);
  EXPECT_FALSE(std::filesystem::exists(moved()));
  EXPECT_EQ(storage->closedBecause(), StorageClosedReason::newerVersion);
}

// A database that cannot be opened at all (here a folder in its place, as root reads any file)
// closes the store for the launch and is left where it is.
TEST_F(StorageOpeningTest, ADatabaseThatCannotBeOpenedStaysAndSaysSo) {
  launchAndClose();
  // The key from the first launch stays in the keyring, so the opening gets as far as the database
  // before it fails.
  std::filesystem::remove(database());
  std::filesystem::create_directory(database());
  log::LogRecorder recorder;
  auto storage = launch();
  EXPECT_FALSE(storage->isOpen());
  EXPECT_EQ(storage->closedBecause(), StorageClosedReason::database);
  EXPECT_TRUE(std::filesystem::is_directory(database()));
  EXPECT_FALSE(std::filesystem::exists(moved()));
}

TEST_F(StorageOpeningTest, ASessionThatCannotBeReadIsAFailureNeverAnEmptySession) {
  if (!sqlcipherClientPresent()) GTEST_SKIP() << "the sqlcipher client is not installed";
  auto storage = launch();
  auto nests = run(storage->firstNest("Personal", at(0)));
  ASSERT_TRUE(nests);
  velmora_interface::SessionWindowSave window{};
  window.width = 800;
  window.height = 600;
  // The window belongs to a Nest that exists, so the save has no reason to be refused.
  window.nestId = nests->nests[0].id;
  std::vector<velmora_interface::SessionWindowSave> windows{window};
  // The assertion proves that a session was stored, so an empty answer later could not be the
  // truth.
  ASSERT_TRUE(run(storage->saveSession(windows, SessionUrgency::normal)));
  // Another program breaks the table under the open store, as a damaged file would.
  ASSERT_TRUE(runSql("ALTER TABLE session_windows RENAME TO session_windows_gone;"));
  log::LogRecorder recorder;
  auto session = run(storage->session());
  // The message reads the value of the answer, which is there exactly when the assertion fails.
  ASSERT_FALSE(session) << "a failed read answered " << session->size() << " windows";
  // The storage itself is still open, so the failure must not look like the one given after a
  // close.
  EXPECT_FALSE(session.error().isClosed());
  auto lines = testing::storageLines(recorder);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "storage: the session didn't load: " + session.error().text());
}

TEST_F(StorageOpeningTest, OldVisitsAndConnectionsArePrunedAtTheOpening) {
  // A day in milliseconds: 24 * 60 * 60 * 1000 = 86,400,000.
  constexpr std::int64_t day = 86'400'000;
  constexpr std::int64_t now = 1'700'000'000'000;
  {
    // This launch is dated 40 days back, with limits of 0, so it prunes nothing itself.
    auto first = launch(plan(now - 40 * day));
    first->recordVisit("https://old.example/", at(now - 40 * day), std::nullopt);
    first->recordVisit("https://new.example/", at(now - day), std::nullopt);
    std::string kind = "update-check";
    std::string host = "updates.velmora.app";
    // Started and not ended, so the next opening finds a connection that didn't finish.
    auto started = run(first->connectionStarted(kind, host, at(now - 2 * day)));
    ASSERT_TRUE(started) << started.error().text();
    first->close(10s);
  }
  StorageOpeningPlan later = plan(now);
  // With the limit 30 days back, the visit of 40 days ago goes and the one of yesterday stays,
  // hence "pruned 1 visits". The connection is 2 days old and is kept, but counted as unfinished.
  later.historyBefore = at(now - 30 * day);
  later.connectionsBefore = at(now - 30 * day);
  log::LogRecorder recorder;
  auto storage = launch(later);
  auto lines = testing::storageLines(recorder);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_TRUE(matches(lines[0], "storage: opened in [0-9]+ ms, pruned 1 visits, pruned 0 connections, 1 didn't finish"))
      << lines[0];
}

TEST_F(StorageOpeningTest, InMemoryTheKeyringAndTheFilesAreNeverTouched) {
  log::LogRecorder recorder;
  StorageOpeningPlan memory = plan();
  memory.location = StorageLocation::memory;
  auto storage = launch(memory);
  EXPECT_TRUE(storage->isOpen());
  EXPECT_EQ(storage->place(), StoragePlace::memory);
  EXPECT_EQ(keyring_->finds, 0);
  // The plan still names a data folder, which must be ignored when the location is memory.
  EXPECT_FALSE(std::filesystem::exists(folder()));
  EXPECT_EQ(testing::storageLines(recorder), (std::vector<std::string>{"storage: opened in memory"}));
}

TEST_F(StorageOpeningTest, TheLaunchWithInMemoryStorageSetOpensInMemory) {
  settings::Settings defaults(data_ / "settings.ini");
  defaults.inMemoryStorage.set(true);
  log::LogRecorder recorder;
  auto storage = StorageOpening::openAtLaunch(defaults, std::string(), std::nullopt);
  // As in `launch`, waits for the opening; the log line checked below is written by then.
  run(storage->loginGroupIds());
  EXPECT_EQ(storage->place(), StoragePlace::memory);
  EXPECT_EQ(testing::storageLines(recorder), (std::vector<std::string>{"storage: opened in memory"}));
}

TEST_F(StorageOpeningTest, ThePlanFollowsTheSettings) {
  constexpr std::int64_t now = 1'700'000'000'000;
  constexpr std::int64_t day = 86'400'000;
  settings::Settings defaults(data_ / "settings.ini");
  // Nothing has been set yet, so this shows the defaults: 365 days of visits and 30 days of
  // connections. For `now` that is 1,700,000,000,000 - 31,536,000,000 = 1,668,464,000,000 and
  // 1,697,408,000,000.
  StorageOpeningPlan missing = StorageOpening::plan(defaults, at(now));
  EXPECT_EQ(millisecondsSince1970(missing.historyBefore), now - 365 * day);
  EXPECT_EQ(millisecondsSince1970(missing.connectionsBefore), now - 30 * day);
  EXPECT_EQ(missing.location, StorageLocation::file);
  defaults.keepHistory.set(velmora_interface::KeepHistory::day);
  EXPECT_EQ(millisecondsSince1970(StorageOpening::plan(defaults, at(now)).historyBefore), now - day);
  // Writes the raw text past the typed setting, which takes only values of its enumeration. The
  // settings see it after `reread`.
  base::UserDefaults(data_ / "settings.ini").setText("keepHistory", "fortnight");
  defaults.reread();
  // An unknown word falls back to the default of 365 days and not to the single day set before it.
  EXPECT_EQ(millisecondsSince1970(StorageOpening::plan(defaults, at(now)).historyBefore), now - 365 * day);
  defaults.inMemoryStorage.set(true);
  EXPECT_EQ(StorageOpening::location(defaults), StorageLocation::memory);
}

// A launch that starts a new database keeps the separate groups' login stores aside, beside the
// moved database, so that the launch's sweep cannot remove them and both can be put back together.
TEST_F(StorageOpeningTest, ANewDatabaseKeepsTheLoginStoresOnDiskAside) {
  namespace fs = std::filesystem;
  // What happens to the key or the database between the two launches of a round.
  enum class Change { none, keyGone, otherKey, databaseGone };
  struct Case {
    Change change;
    const char* because;  // empty: the stores stay where they are
  };
  const Case cases[] = {
      {Change::none, ""},
      {Change::keyGone, "they belong to the database moved aside"},
      {Change::otherKey, "they belong to the database moved aside"},
      {Change::databaseGone, "the database that names them is missing"},
  };
  // A login store is named by a UUID. The folder "shared" made beside it below is not, and must
  // stay where it is in all the cases.
  const std::string store = "0F6E1D4C-2B3A-4998-8877-665544332211";
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.change));
    // Starts each round with no folder and no key, so that nothing moved aside by the round before
    // takes the fixed name.
    fs::remove_all(folder());
    keyring_->item.reset();
    launchAndClose();
    const fs::path stores = fs::path(folder()) / "website-data";
    fs::create_directories(stores / store);
    fs::create_directories(stores / "shared");
    writeFile(stores / store / "cookies.sqlite", "the Nest's logins");
    // Must be read before the change, since one of the cases deletes the database.
    std::string oldDatabase = readFile(database());
    if (c.change == Change::keyGone) keyring_->item.reset();
    if (c.change == Change::otherKey) keyring_->item = otherKey;
    if (c.change == Change::databaseGone) fs::remove(database());

    auto lines = launchAndClose();
    // The name of the moved database without its ".db", with "-website-data" added, so the two can
    // be recognised as a pair.
    const fs::path aside = fs::path(folder()) / "velmora-unreadable-2026-01-02-030405-website-data";
    EXPECT_TRUE(fs::is_directory(stores / "shared"));
    if (std::string_view(c.because).empty()) {
      EXPECT_EQ(readFile(stores / store / "cookies.sqlite"), "the Nest's logins");
      EXPECT_FALSE(fs::exists(aside));
      // Just the line of the opening itself: keeping nothing aside is not logged.
      EXPECT_EQ(lines.size(), 1u);
      continue;
    }
    EXPECT_FALSE(fs::exists(stores / store));
    EXPECT_EQ(readFile(aside / store / "cookies.sqlite"), "the Nest's logins");
    // The line about the stores comes first and the one about the opening second.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "storage: kept 1 login stores aside in velmora-unreadable-2026-01-02-030405-website-data: " +
                            std::string(c.because));
    // With the database gone there was no file to move, though its login stores are still kept.
    if (c.change != Change::databaseGone) {
      EXPECT_EQ(readFile(moved()), oldDatabase);
    }
  }
}

}  // namespace
}  // namespace velmora
