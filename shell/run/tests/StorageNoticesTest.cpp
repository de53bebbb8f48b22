/*
 * Checks the texts built for the user when the saved data did not open normally. The functions
 * under test turn a cause and a folder into words without needing a store or a window, so each
 * test compares strings. The folder phrase made by folderForUser has the form that the other two
 * functions are handed as their folder argument.
 */
#include <gtest/gtest.h>

#include "shell/run/StorageNotices.hpp"

namespace velmora::run {
namespace {

// The home folder is matched by whole path parts after tidying: a trailing slash on either path
// and a ".." step make no difference, while "/home/annie" is not below "/home/ann" although the
// text begins alike. The full path is kept when the folder is the home folder itself, or when home
// is "/" or empty.
TEST(StorageNotices, TheDataFolderIsNamedAsAUserFindsIt) {
  struct Case {
    const char* folder;
    const char* home;
    const char* words;
  };
  const Case cases[] = {
      {"/home/ann/.local/share/velmora", "/home/ann", "“.local/share/velmora” in your Home folder"},
      {"/home/ann/.local/share/velmora", "/home/ann/", "“.local/share/velmora” in your Home folder"},
      {"/home/annie/velmora", "/home/ann", "“/home/annie/velmora”"},
      {"/media/disk/velmora", "/home/ann", "“/media/disk/velmora”"},
      {"/velmora", "/", "“/velmora”"},
      {"/home/ann/.local/share/../share/velmora/", "/home/ann", "“.local/share/velmora” in your Home folder"},
      {"/home/ann", "/home/ann", "“/home/ann”"},
      {"/srv/velmora", "", "“/srv/velmora”"},
  };
  for (const Case& c : cases) EXPECT_EQ(folderForUser(c.folder, c.home), c.words) << c.folder << " " << c.home;
}

// A start whose saved data did not open says why; a cause in the folder names the folder.
TEST(StorageNotices, AClosedStartSaysItsCause) {
  const std::string folder = "“.local/share/velmora” in your Home folder";
  struct Case {
    StorageClosedReason reason;
    const char* message;
    const char* cause;
  };
  const Case cases[] = {
      {StorageClosedReason::database, "Velmora can't open your saved data", "Velmora's database couldn't be read."},
      {StorageClosedReason::notWritable, "Velmora can't open your saved data",
       "The disk or folder that holds your saved data, “.local/share/velmora” in your Home folder, can't be "
       "written."},
      {StorageClosedReason::folderMissing, "Velmora can't open your saved data", "links to a folder that isn't there"},
      {StorageClosedReason::folderNotOwned, "Velmora can't open your saved data", "belongs to another user"},
      {StorageClosedReason::profileInUse, "Velmora is already running with this profile",
       "nothing you change in this Velmora will be kept"},
      {StorageClosedReason::lockFile, "Velmora can't open your saved data",
       "The file “velmora.lock” in the folder “.local/share/velmora” in your Home folder, which tells whether "
       "another Velmora is using your saved data, isn't a file of yours that Velmora can read and write. Remove "
       "“velmora.lock” from that folder and start Velmora again"},
      {StorageClosedReason::linkInFolder, "Velmora can't open your saved data",
       "Your database, “velmora.db” in the folder “.local/share/velmora” in your Home folder, or a file beside it "
       "is a link, and Velmora doesn't follow links inside that folder."},
  };
  // The message is compared whole, the information only for the part that names the cause, so the
  // rest of its wording can change without touching the table. A profile in use has its own
  // message, since there the data is held by another running Velmora.
  for (const Case& c : cases) {
    const auto words = closedStorageWords(c.reason, folder);
    EXPECT_EQ(words.message, c.message);
    EXPECT_NE(words.information.find(c.cause), std::string::npos) << words.information;
  }
  // A read-only disk is never told as an unreadable database.
  EXPECT_EQ(closedStorageWords(StorageClosedReason::notWritable, folder).information.find("couldn't be read"),
            std::string::npos);
}

// The first case pins the whole text, so any rewording of it has to be made here too. It has to
// say that the old database is unchanged and give both its new name and its folder, because that
// is all the user has to find it again.
TEST(StorageNotices, ADatabaseMovedAsideIsToldWithWhereItWasKept) {
  const auto words = movedAsideWords({MovedAside::Because::keyDidNotOpen, "velmora-unreadable-2026-12-16-094500.db"},
                                     "“.local/share/velmora” in your Home folder");
  EXPECT_EQ(words.message, "Velmora started with new saved data");
  EXPECT_EQ(words.information,
            "Your saved data couldn't be opened with its key. Velmora started with new saved data, so your earlier "
            "Nests, tabs and history aren't shown. The old database is kept, unchanged, as "
            "“velmora-unreadable-2026-12-16-094500.db” in the folder “.local/share/velmora” in your Home folder.");
  // The other two causes are checked only by the words that set them apart; the short file and
  // folder names do not matter to them.
  EXPECT_NE(movedAsideWords({MovedAside::Because::noKey, "x.db"}, "f").information.find("wasn't in the keyring"),
            std::string::npos);
  // A damaged database is never told as a key that did not open it.
  const auto damaged = movedAsideWords({MovedAside::Because::damaged, "x.db"}, "f").information;
  // The name "x.db" and folder "f" do not contain "key", so finding that word could only come from
  // the sentence itself.
  EXPECT_TRUE(damaged.starts_with("Velmora's database is damaged and couldn't be read.")) << damaged;
  EXPECT_EQ(damaged.find("key"), std::string::npos) << damaged;
}

}  // namespace
}  // namespace velmora::run
