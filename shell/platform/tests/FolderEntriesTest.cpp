/*
 * Runs the moves that must not replace anything, and the removal of entries, against real
 * temporary folders. The move tests go through the rename flag, the hard link and the placeholder
 * in turn and expect the same results from each, so a caller need not know which one the file
 * system allowed. Each first tries names that are taken, then a free one, because a successful
 * move uses up the source. The removal test builds a tree with links leading out of it and checks
 * that the far side survives.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "shell/base/tests/TemporaryFolder.hpp"
#include "shell/platform/DirectoryFd.hpp"
#include "shell/platform/FolderEntries.hpp"

namespace velmora::platform {
namespace {

using base::testing::TemporaryFolder;

void write(const std::filesystem::path& file, std::string_view text) { std::ofstream(file) << text; }

std::string read(const std::filesystem::path& file) {
  std::ifstream in(file);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Looks at the entry itself without following a link, so a dangling link counts as present; a
// plain exists() would say it is missing.
bool present(const std::filesystem::path& file) {
  return std::filesystem::exists(std::filesystem::symlink_status(file));
}

// The source and target folders are given as open descriptors with names relative to them. A
// refusal must be EEXIST and must leave both the source and the taken entry as they were, since
// the same source is used for the next attempt.
TEST(FolderEntriesTest, EveryWayOfMovingLeavesATakenNameAlone) {
  for (const NoReplaceMove way :
       {NoReplaceMove::renameFlag, NoReplaceMove::hardLink, NoReplaceMove::exclusivePlaceholder}) {
    SCOPED_TRACE(static_cast<int>(way));
    TemporaryFolder folder;
    std::filesystem::create_directory(folder / "from");
    const DirectoryFd from(::open((folder / "from").c_str(), noFollowFolderFlags));
    const DirectoryFd to(::open(folder.path().c_str(), noFollowFolderFlags));
    ASSERT_TRUE(from.valid() && to.valid());
    write(folder / "from" / "file", "new");
    write(folder / "taken", "old");
    // The link's target doesn't exist. A move that followed the link would find the name free and
    // create "target", which the checks below rule out.
    std::filesystem::create_symlink(folder / "target", folder / "dangling");

    EXPECT_EQ(moveWithoutReplacing(from.get(), "file", to.get(), "taken", way), EEXIST);
    EXPECT_EQ(read(folder / "taken"), "old");
    EXPECT_EQ(moveWithoutReplacing(from.get(), "file", to.get(), "dangling", way), EEXIST);
    EXPECT_TRUE(std::filesystem::is_symlink(folder / "dangling"));
    EXPECT_FALSE(present(folder / "target"));

    EXPECT_EQ(moveWithoutReplacing(from.get(), "file", to.get(), "free", way), 0);
    EXPECT_EQ(read(folder / "free"), "new");
    EXPECT_FALSE(present(folder / "from" / "file"));
    // The source is gone after the move above, so this fails with ENOENT. Nothing may be left
    // under the new name, not even the empty file that the placeholder way could have made before
    // it noticed.
    EXPECT_EQ(moveWithoutReplacing(from.get(), "file", to.get(), "again", way), ENOENT);
    EXPECT_FALSE(present(folder / "again"));
  }
}

// A folder is never hard-linked and cannot replace a placeholder file: without the rename flag it
// moves only onto a free name, and an empty folder already there stays as it is.
TEST(FolderEntriesTest, AFolderMovesWholeButNeverOntoATakenName) {
  for (const NoReplaceMove way :
       {NoReplaceMove::renameFlag, NoReplaceMove::hardLink, NoReplaceMove::exclusivePlaceholder}) {
    SCOPED_TRACE(static_cast<int>(way));
    TemporaryFolder folder;
    std::filesystem::create_directories(folder / "from" / "store");
    // An empty folder is the hard case: a plain rename() may put a folder over an empty one
    // without an error, so the refusal has to come from somewhere else.
    std::filesystem::create_directory(folder / "taken");
    std::filesystem::create_symlink(folder / "target", folder / "dangling");
    write(folder / "from" / "store" / "inside", "kept");
    const DirectoryFd from(::open((folder / "from").c_str(), noFollowFolderFlags));
    const DirectoryFd to(::open(folder.path().c_str(), noFollowFolderFlags));
    ASSERT_TRUE(from.valid() && to.valid());

    EXPECT_EQ(moveWithoutReplacing(from.get(), "store", to.get(), "taken", way), EEXIST);
    EXPECT_TRUE(std::filesystem::is_empty(folder / "taken"));
    EXPECT_EQ(moveWithoutReplacing(from.get(), "store", to.get(), "dangling", way), EEXIST);
    EXPECT_FALSE(present(folder / "target"));

    EXPECT_EQ(moveWithoutReplacing(from.get(), "store", to.get(), "free", way), 0);
    // Reading a file through the new name shows that the folder came with its contents and not as
    // an empty one.
    EXPECT_EQ(read(folder / "free" / "inside"), "kept");
    EXPECT_FALSE(present(folder / "from" / "store"));
  }
}

// By path, as the updater puts a version's folder in place: the same refusals and the same moves,
// a file and a folder alike, in every way.
TEST(FolderEntriesTest, ByPathAFileOrAFolderMovesOnlyOntoAFreeName) {
  for (const NoReplaceMove way :
       {NoReplaceMove::renameFlag, NoReplaceMove::hardLink, NoReplaceMove::exclusivePlaceholder}) {
    for (const bool isFolder : {false, true}) {
      SCOPED_TRACE(::testing::Message() << static_cast<int>(way) << (isFolder ? " folder" : " file"));
      TemporaryFolder folder;
      if (isFolder) {
        std::filesystem::create_directory(folder / "new");
        write(folder / "new" / "inside", "new");
      } else {
        write(folder / "new", "new");
      }
      write(folder / "taken", "old");
      std::filesystem::create_symlink(folder / "target", folder / "dangling");
      // Gives the file that holds the text in both cases: the entry itself, or "inside" within it
      // when the entry is a folder.
      const auto inside = [&](const std::filesystem::path& entry) { return isFolder ? entry / "inside" : entry; };

      EXPECT_EQ(moveWithoutReplacing(folder / "new", folder / "taken", way), EEXIST);
      EXPECT_EQ(read(folder / "taken"), "old");
      EXPECT_EQ(moveWithoutReplacing(folder / "new", folder / "dangling", way), EEXIST);
      EXPECT_FALSE(present(folder / "target"));
      // After two refusals the source must still be whole, or the move to the free name would have
      // nothing to bring.
      EXPECT_EQ(read(inside(folder / "new")), "new");

      EXPECT_EQ(moveWithoutReplacing(folder / "new", folder / "free", way), 0);
      EXPECT_EQ(read(inside(folder / "free")), "new");
      EXPECT_FALSE(present(folder / "new"));
      EXPECT_EQ(moveWithoutReplacing(folder / "new", folder / "again", way), ENOENT);
    }
  }
}

// Links sit at three places, since each may be handled by other code: a file link and a folder
// link inside the tree, and a folder link directly under the folder being cleared.
TEST(FolderEntriesTest, RemovingAnEntryRemovesLinksNotWhatTheyPointTo) {
  TemporaryFolder folder;
  TemporaryFolder outside;
  write(outside / "kept.txt", "kept");
  std::filesystem::create_directories(folder / "tree" / "inner");
  write(folder / "tree" / "inner" / "file", "x");
  std::filesystem::create_symlink(outside / "kept.txt", folder / "tree" / "file-link");
  std::filesystem::create_directory_symlink(outside.path(), folder / "tree" / "inner" / "folder-link");
  std::filesystem::create_directory_symlink(outside.path(), folder / "top-link");
  const DirectoryFd fd(::open(folder.path().c_str(), noFollowFolderFlags));
  ASSERT_TRUE(fd.valid());

  EXPECT_TRUE(removeEntry(fd.get(), "tree"));
  EXPECT_TRUE(removeEntry(fd.get(), "top-link"));
  // A name that isn't there counts as removed, so a caller can repeat a removal without checking
  // first.
  EXPECT_TRUE(removeEntry(fd.get(), "missing"));
  EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
  // Following either folder link would have emptied the outside folder, and this file would be
  // gone.
  EXPECT_EQ(read(outside / "kept.txt"), "kept");
  const auto names = entryNames(fd.get());
  ASSERT_TRUE(names);
  EXPECT_TRUE(names->empty());
}

}  // namespace
}  // namespace velmora::platform
