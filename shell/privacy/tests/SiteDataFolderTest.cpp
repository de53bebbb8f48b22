/*
 * Checks what folder a login group's website data is given and how much disk space such folders
 * are measured to take. Each test works in a fresh temporary folder that is removed afterwards.
 * Expected sizes are built from the blocks the file system reports, not from file lengths, so they
 * don't depend on the block size of the disk.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>

#include "shell/privacy/SiteDataFolder.hpp"
#include "shell/privacy/tests/SiteDataFakes.hpp"

namespace velmora::privacy {
namespace {

namespace fs = std::filesystem;

class SiteDataFolderTest : public ::testing::Test {
 protected:
  SiteDataFolderTest() {
    // mkdtemp writes the final name over the X characters in place, so it needs a buffer of its
    // own that can be written to.
    std::string pattern = (fs::temp_directory_path() / "velmora-site-data-XXXXXX").string();
    root_ = mkdtemp(pattern.data());
  }
  ~SiteDataFolderTest() override { fs::remove_all(root_); }

  // Writes a file of `size` bytes and answers what the disk allocated for it.
  std::uint64_t write(const fs::path& path, std::size_t size) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << std::string(size, 'x');
    struct stat info {};
    // The block count is in units of 512 bytes whatever the file system's own block size is. A
    // file of 10000 bytes on 4096-byte blocks typically takes three of them, counted as 24 units
    // or 12288 bytes.
    lstat(path.c_str(), &info);
    return static_cast<std::uint64_t>(info.st_blocks) * 512u;
  }

  fs::path root_;
};

TEST_F(SiteDataFolderTest, EachGroupHasOneFolderNamedWithoutItsIdentifierInTheLog) {
  const SiteDataFolder shared = siteDataFolder(LoginGroup::shared(), root_ / "shared");
  EXPECT_EQ(shared, (SiteDataFolder{"shared website data", "website-data/shared", root_ / "shared"}));
  const LoginGroup group = testing::separate(4);
  const fs::path place = root_ / group.separateId()->text();
  // The placeholder is only in the name for the log; the path keeps the real identifier.
  EXPECT_EQ(siteDataFolder(group, place), (SiteDataFolder{"a separate store", "website-data/<UUID>", place}));
}

TEST_F(SiteDataFolderTest, AFolderCountsTheFilesBelowItAndNothingBeyondItsLinks) {
  const fs::path data = root_ / "data";
  std::uint64_t expected = write(data / "cookies.sqlite", 10000);
  expected += write(data / ".hidden", 3000);
  expected += write(data / "cache" / "deep" / "entry", 70000);
  // A file outside the folder, reached through a link inside it, counts only as the link.
  write(root_ / "outside", 1 << 20);
  fs::create_symlink(root_ / "outside", data / "link-to-file");
  // This link leads to a folder that contains `data` itself, so following it would count the
  // outside file and come round to the same files again.
  fs::create_symlink(root_, data / "link-to-folder");
  struct stat link {};
  lstat((data / "link-to-file").c_str(), &link);
  // Both links are taken to cost the same, so the first one's allocation is counted twice.
  expected += static_cast<std::uint64_t>(link.st_blocks) * 512u * 2;
  fs::create_directories(root_ / "empty");

  EXPECT_EQ(measureAllocated(data), expected);
  // The three files hold 83000 bytes together. This guards against a file system that reports no
  // blocks, where the comparison above would prove nothing.
  EXPECT_GT(expected, 80000u);
  EXPECT_EQ(measureAllocated(root_ / "empty"), 0u);
  EXPECT_EQ(measureAllocated(data / "cookies.sqlite"), write(root_ / "same-size", 10000));
  // A missing folder has no size, while an empty one has size 0; the two must stay distinct.
  EXPECT_EQ(measureAllocated(root_ / "missing"), std::nullopt);

  const std::vector<SiteDataFolder> folders{
      {"a", "a", data}, {"b", "b", root_ / "missing"}, {"c", "c", root_ / "empty"}};
  // The answers keep the order of the folders, and a missing folder leaves an empty place instead
  // of shifting those after it.
  EXPECT_THAT(measureFolders(folders), ::testing::ElementsAre(expected, std::nullopt, 0u));
}

}  // namespace
}  // namespace velmora::privacy
