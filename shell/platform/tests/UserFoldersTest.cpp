/*
 * Checks path clean-up, link resolution and the folder check, then the bookmarks that store a
 * chosen folder as text and turn it back into a path. Temporary folders supply the real, missing
 * and linked cases. The bookmark tests go full circle: make gives the text, resolve reads it, and
 * the folder must come out the same.
 */
#include <gio/gio.h>
#include <gtest/gtest.h>

#include <fstream>

#include "shell/base/tests/TemporaryFolder.hpp"
#include "shell/platform/PathBookmarks.hpp"
#include "shell/platform/UserFolders.hpp"

namespace velmora::platform {
namespace {

using base::testing::TemporaryFolder;

TEST(UserFoldersTest, PathsAreMadeStandardAndLinksResolved) {
  TemporaryFolder folder;
  const auto real = folder / "real";
  std::filesystem::create_directories(real / "inner");
  std::filesystem::create_directory_symlink(real, folder / "link");
  EXPECT_EQ(standardPath("/a/./b/../c/"), "/a/c");
  EXPECT_EQ(standardPath("/"), "/");
  EXPECT_EQ(resolvedPath(folder / "link" / "inner" / ""), resolvedPath(real / "inner"));
  // The last part doesn't exist, yet the link before it is still resolved. The expected side
  // resolves "real" as well, since the temporary folder may itself be reached through a link.
  EXPECT_EQ(resolvedPath(folder / "link" / "not-yet"), resolvedPath(real) / "not-yet");
  EXPECT_TRUE(userDownloadsFolder().is_absolute());
}

TEST(UserFoldersTest, FolderChecksSayWhyAFolderCannotBeUsed) {
  TemporaryFolder folder;
  std::ofstream(folder / "file") << "x";
  const std::string io = g_quark_to_string(G_IO_ERROR);
  struct Case {
    std::filesystem::path path;
    std::optional<FolderError> error;
  };
  // The relative and the empty path are refused for their form, before the disk is asked; the
  // other errors come from what is found there.
  const Case cases[] = {
      {folder.path(), std::nullopt},
      {folder / "missing", FolderError{io, G_IO_ERROR_NOT_FOUND}},
      {folder / "file", FolderError{io, G_IO_ERROR_NOT_DIRECTORY}},
      {"relative/folder", FolderError{io, G_IO_ERROR_INVALID_FILENAME}},
      {"", FolderError{io, G_IO_ERROR_INVALID_FILENAME}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path.string());
    // Both kinds of check must give the same answer for each case, as the good folder is writable
    // and the others fail earlier.
    for (auto check : {FolderCheck::exists, FolderCheck::writable}) {
      const auto result = checkFolder(c.path, check);
      EXPECT_EQ(result.has_value(), !c.error);
      if (c.error && !result) {
        EXPECT_EQ(result.error(), *c.error);
      }
    }
  }
  EXPECT_EQ((FolderError{io, 1}.text()), "g-io-error-quark 1");
}

TEST(PathBookmarksTest, KeepsAnExistingFolderAsItsStandardAbsolutePath) {
  TemporaryFolder folder;
  std::filesystem::create_directories(folder / "Chosen");
  PathBookmarks bookmarks;
  const auto kept = bookmarks.make(folder / "Chosen" / "");
  ASSERT_TRUE(kept);
  // The trailing separator given to make is gone from the stored text.
  EXPECT_EQ(*kept, (folder / "Chosen").string());
  const auto resolved = bookmarks.resolve(*kept);
  ASSERT_TRUE(resolved);
  EXPECT_EQ(resolved->folder, folder / "Chosen");
  EXPECT_FALSE(resolved->stale);
  EXPECT_TRUE(bookmarks.startAccess(resolved->folder));

  std::filesystem::remove(folder / "Chosen");
  // A stored path is checked again when it is resolved, so a folder removed since then gives an
  // error and not a dead path.
  EXPECT_FALSE(bookmarks.resolve(*kept));
  EXPECT_FALSE(bookmarks.make(folder / "Chosen"));
  EXPECT_FALSE(bookmarks.resolve("Chosen"));
}

TEST(PathBookmarksTest, AFolderWhoseNameIsNotUtf8IsKeptAsAFileUri) {
  TemporaryFolder folder;
  const auto odd = folder / "caf\xe9";  // Latin-1, not UTF-8
  std::filesystem::create_directories(odd);
  PathBookmarks bookmarks;
  const auto kept = bookmarks.make(odd);
  ASSERT_TRUE(kept);
  // The raw byte would make the stored text invalid UTF-8. As a URI the byte e9 is written %E9,
  // and resolving turns it back into the same single byte.
  EXPECT_TRUE(kept->starts_with("file:///")) << *kept;
  EXPECT_TRUE(g_utf8_validate(kept->c_str(), -1, nullptr));
  EXPECT_TRUE(kept->ends_with("/caf%E9")) << *kept;
  const auto resolved = bookmarks.resolve(*kept);
  ASSERT_TRUE(resolved);
  EXPECT_EQ(resolved->folder, odd);
  EXPECT_FALSE(bookmarks.resolve("file://not a uri"));
}

}  // namespace
}  // namespace velmora::platform
