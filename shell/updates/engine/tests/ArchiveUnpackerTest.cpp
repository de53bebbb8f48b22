/*
 * Tests how an archive becomes a folder tree and which archives are refused. Two tests check the
 * rules for entry paths and link targets on plain strings; the others go through UnpackTest, which
 * writes the archive's bytes into a temporary folder and unpacks them into its subfolder "into". A
 * test that unpacks several archives in a loop empties "into" after each one, so that no case
 * meets the entries of the one before. Refusals are judged by the returned error and, where an
 * entry tries to escape, also by what lies on the disk.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>

#include "shell/updates/engine/ArchiveUnpacker.hpp"
#include "shell/updates/engine/tests/TestArchive.hpp"

namespace velmora::updates {
namespace {

using testing::TestEntry;
using Type = TestEntry::Type;

TEST(ArchiveUnpackerTest, EntryPaths) {
  // An empty path and no path are different results: "./" names the unpack folder itself and gives
  // "", while an empty name is refused. "a/.." is refused although it would end inside, so a ".."
  // is not resolved against the name before it.
  const std::pair<const char*, std::optional<std::string>> cases[] = {
      {"a/b", "a/b"},
      {"./a//b/", "a/b"},
      {"./", ""},
      {".", ""},
      {"/etc/passwd", std::nullopt},
      {"../x", std::nullopt},
      {"a/../../x", std::nullopt},
      {"a/..", std::nullopt},
      {"", std::nullopt},
      {"a\\b", std::nullopt},
  };
  for (const auto& [name, path] : cases) EXPECT_EQ(safeEntryPath(name), path) << name;
}

TEST(ArchiveUnpackerTest, LinkTargets) {
  struct Case {
    const char* entry;
    const char* target;
    bool inside;
  };
  // A target is followed from the folder that holds the link. For "a/b/c" that is two levels down,
  // so "../../d" climbs to the top and ends at "d"; for "a/b" it is one level down, so the second
  // ".." of "../../x" leaves.
  const Case cases[] = {
      {"bin/velmora", "../lib/velmora/velmora", true},
      {"a", "b", true},
      {"a/b/c", "../../d", true},
      {"a/b", "../../x", false},
      {"a", "../x", false},
      {"a", "/etc/passwd", false},
      {"a", "", false},
      {"a/b", "c/../../..", false},
      {"a/b", "./../c", true},
      // A climb after a step down may climb out of a link the step went through.
      {"a/b", "s/../c", false},
      {"d/l", "s/s/../../etc/passwd", false},
  };
  for (const Case& c : cases) EXPECT_EQ(linkStaysInside(c.entry, c.target), c.inside) << c.entry << " -> " << c.target;
}

// GoogleTest makes a new fixture object for each test, so each test works in a folder of its own.
class UnpackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the name it chose over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/velmora-unpack-XXXXXX";
    top_ = ::mkdtemp(pattern);
    std::filesystem::create_directory(top_ / "into");
  }
  void TearDown() override { std::filesystem::remove_all(top_); }

  std::expected<std::vector<UnpackedEntry>, UpdateError> unpack(const std::string& bytes) {
    // The stream is a temporary: it is flushed and closed at the end of this statement, before
    // unpackArchive opens the file. A further call overwrites the archive but leaves "into" as it
    // is.
    std::ofstream(top_ / "a.tar.xz", std::ios::binary) << bytes;
    return unpackArchive(top_ / "a.tar.xz", top_ / "into");
  }

  // Parent of "into", so an entry that climbs one level out lands here, where the tests can see it
  // and TearDown removes it.
  std::filesystem::path top_;
};

TEST_F(UnpackTest, UnpacksAProgramTreeWithoutRaisingPrivileges) {
  ASSERT_TRUE(unpack(testing::makeArchive(testing::programTree("0.4.0"))));
  struct stat info {};
  // lstat looks at the entry itself; stat would follow bin/velmora below and report the program
  // instead of the link.
  ASSERT_EQ(::lstat((top_ / "into/lib/velmora/velmora").c_str(), &info), 0);
  EXPECT_TRUE(S_ISREG(info.st_mode));
  EXPECT_EQ(info.st_mode & S_ISUID, 0u);  // the archive asked for set-user-id
  EXPECT_NE(info.st_mode & S_IXUSR, 0u);
  ASSERT_EQ(::lstat((top_ / "into/bin/velmora").c_str(), &info), 0);
  EXPECT_TRUE(S_ISLNK(info.st_mode));
  EXPECT_EQ(std::filesystem::read_symlink(top_ / "into/bin/velmora"), "../lib/velmora/velmora");
}

// What unpacked into a folder that changed meanwhile (another program removed it, the writer made
// its parents again) is not what the archive holds, and never goes in place.
TEST_F(UnpackTest, AnIncompleteTreeIsTold) {
  std::vector<TestEntry> entries = testing::programTree("0.4.0");
  entries.push_back({"share/a", Type::file, "aaaa"});
  const auto unpacked = unpack(testing::makeArchive(entries));
  ASSERT_TRUE(unpacked) << unpacked.error().message;
  EXPECT_EQ(unpacked->size(), entries.size() - 1);  // the folder itself is no entry of its own
  const std::filesystem::path into = top_ / "into";
  EXPECT_TRUE(holdsEveryEntry(into, *unpacked));

  struct Case {
    const char* name;
    std::function<void()> change;
    std::function<void()> undo;
  };
  // The cases share one unpacked tree, so each undo has to restore exactly what its change
  // spoiled; the check after the undo proves it. The replaced link names "../lib", a folder that
  // exists, so only comparing the target's text can tell that it is wrong.
  const Case cases[] = {
      {"a file missing", [&] { std::filesystem::remove(into / "share/a"); },
       [&] { std::ofstream(into / "share/a") << "aaaa"; }},
      {"a file cut short", [&] { std::filesystem::resize_file(into / "lib/velmora/VERSION", 2); },
       [&] { std::ofstream(into / "lib/velmora/VERSION") << "0.4.0\n"; }},
      {"a link elsewhere",
       [&] {
         std::filesystem::remove(into / "bin/velmora");
         std::filesystem::create_symlink("../lib", into / "bin/velmora");
       },
       [&] {
         std::filesystem::remove(into / "bin/velmora");
         std::filesystem::create_symlink("../lib/velmora/velmora", into / "bin/velmora");
       }},
      {"a folder gone", [&] { std::filesystem::remove_all(into / "share"); },
       [&] {
         std::filesystem::create_directory(into / "share");
         std::ofstream(into / "share/a") << "aaaa";
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.change();
    const auto held = holdsEveryEntry(into, *unpacked);
    // The test must stop here when the check passes, because error() may be read only from a
    // failed result.
    ASSERT_FALSE(held);
    EXPECT_TRUE(held.error().is(UpdateErrorCode::installFailed)) << held.error().message;
    c.undo();
    EXPECT_TRUE(holdsEveryEntry(into, *unpacked));
  }
}

TEST_F(UnpackTest, RefusesEntriesThatLeaveOrAreNotPlain) {
  struct Case {
    const char* name;
    TestEntry entry;
  };
  const Case cases[] = {
      {"climbs", {"../x", Type::file, "escaped"}},
      {"climbs later", {"lib/../../x", Type::file, "escaped"}},
      {"absolute",
       {(std::string("/tmp/velmora-unpack-escape-") + std::to_string(::getpid())).c_str(), Type::file, "x"}},
      {"link out", {"lib/out", Type::link, "../../outside"}},
      {"absolute link", {"lib/out", Type::link, "/etc"}},
      {"device", {"lib/null", Type::device}},
      {"pipe", {"lib/pipe", Type::pipe}},
      {"hard link", {"lib/hard", Type::hardLink, "/etc/passwd"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<TestEntry> entries = testing::programTree("0.4.0");
    // The bad entry follows a tree that unpacks by itself in the tests above, so the refusal can
    // only come from that entry.
    entries.push_back(c.entry);
    const auto unpacked = unpack(testing::makeArchive(entries));
    ASSERT_FALSE(unpacked);
    EXPECT_TRUE(unpacked.error().is(UpdateErrorCode::unsafeArchive)) << unpacked.error().message;
    // Both climbing cases would end here: "../x" and "lib/../../x" each go one level above "into".
    EXPECT_FALSE(std::filesystem::exists(top_ / "x"));
    // The process id in the name keeps test programs running at the same time from seeing each
    // other's file.
    EXPECT_FALSE(std::filesystem::exists(std::string("/tmp/velmora-unpack-escape-") + std::to_string(::getpid())));
    // Entries ahead of the refused one may already be on the disk.
    std::filesystem::remove_all(top_ / "into");
    std::filesystem::create_directory(top_ / "into");
  }
}

// An archive that holds one name twice is refused for that, and says so, whatever the two are.
TEST_F(UnpackTest, ANameHeldTwiceIsRefusedForThat) {
  struct Case {
    const char* name;
    TestEntry second;
  };
  // Names count as the same once they are normalised: "./lib/velmora//VERSION" comes down to
  // "lib/velmora/VERSION", so it is a repeat even with equal content.
  const Case cases[] = {
      {"a longer file", {"lib/velmora/VERSION", Type::file, "0.4.0 and then some more"}},
      {"a shorter file", {"lib/velmora/VERSION", Type::file, "0"}},
      {"the same file written another way", {"./lib/velmora//VERSION", Type::file, "0.4.0\n"}},
      {"a link", {"lib/velmora/VERSION", Type::link, "velmora"}},
      {"a folder", {"lib/velmora/", Type::folder, "", 0755}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<TestEntry> entries = testing::programTree("0.4.0");
    entries.push_back(c.second);
    const auto unpacked = unpack(testing::makeArchive(entries));
    ASSERT_FALSE(unpacked);
    EXPECT_TRUE(unpacked.error().is(UpdateErrorCode::unsafeArchive)) << unpacked.error().message;
    // Other refusals carry the same error code, so only the word in the message shows that the
    // repeated name was the reason.
    EXPECT_NE(unpacked.error().message.find("twice"), std::string::npos) << unpacked.error().message;
    std::filesystem::remove_all(top_ / "into");
    std::filesystem::create_directory(top_ / "into");
  }
}

TEST_F(UnpackTest, AFileThroughAnEarlierLinkIsRefused) {
  // The link itself stays inside, but a file written through it would land elsewhere.
  std::filesystem::create_directory(top_ / "elsewhere");
  // Through this link "lib/x" would become "x", still inside "into"; it is refused all the same,
  // since the path passes through a link.
  const auto unpacked = unpack(testing::makeArchive({{"lib", Type::link, "."}, {"lib/x", Type::file, "x"}}));
  EXPECT_FALSE(unpacked);
  // Here the target climbs after a step down, and the file's own path climbs above the folder;
  // written, it would appear as "x" beside "into".
  const auto outside = unpack(testing::makeArchive({{"up", Type::link, "a/.."}, {"up/../../x", Type::file, "x"}}));
  EXPECT_FALSE(outside);
  EXPECT_FALSE(std::filesystem::exists(top_ / "x"));
}

// A link whose target climbs back through another link of the archive: "d/s" names "d" itself, so
// "s/s/…/s" climbs nothing and the ".." after it leave the folder.
TEST_F(UnpackTest, ALinkCannotLeaveThroughAnotherLink) {
  std::string target;
  // Counted by names alone, the target looks harmless: it starts one level down in "d", goes down
  // 24 and climbs 25, which ends at the top of the folder. Followed on the disk, each "s" stays in
  // "d", so the first ".." reaches the top and the second already leaves.
  for (int i = 0; i < 24; ++i) target += "s/";
  for (int i = 0; i < 25; ++i) target += "../";
  target += "etc/passwd";
  std::vector<TestEntry> entries = testing::programTree("0.4.0");
  entries.push_back({"d/", Type::folder, "", 0755});
  entries.push_back({"d/s", Type::link, "."});
  entries.push_back({"d/l", Type::link, target});
  const auto unpacked = unpack(testing::makeArchive(entries));
  ASSERT_FALSE(unpacked);
  EXPECT_TRUE(unpacked.error().is(UpdateErrorCode::unsafeArchive)) << unpacked.error().message;
}

// What libarchive says names the folders it was given; the log keeps only the entry's own path.
TEST_F(UnpackTest, ErrorsNameNoPrivateFolder) {
  struct Case {
    const char* name;
    std::vector<TestEntry> entries;
  };
  // Each archive fails at its second entry for a different reason, so several sources of error
  // text are checked for the folder's name.
  const Case cases[] = {
      {"through a link", {{"lib", Type::link, "."}, {"lib/x", Type::file, "x"}}},
      {"twice", {{"a", Type::file, "x"}, {"a", Type::file, "y"}}},
      {"a file under a file", {{"a", Type::file, "x"}, {"a/b", Type::file, "y"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto unpacked = unpack(testing::makeArchive(c.entries));
    ASSERT_FALSE(unpacked);
    EXPECT_EQ(unpacked.error().message.find(top_.string()), std::string::npos) << unpacked.error().message;
    EXPECT_EQ(unpacked.error().loggable().find(top_.string()), std::string::npos) << unpacked.error().loggable();
    std::filesystem::remove_all(top_ / "into");
    std::filesystem::create_directory(top_ / "into");
  }
  // This failure comes from the archive file itself, before there is an entry to name, and still
  // must not quote the path it was given.
  const auto missing = unpackArchive(top_ / "gone.tar.xz", top_ / "into");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().message.find(top_.string()), std::string::npos) << missing.error().message;
}

// Bytes that are no archive at all get the same error code as an archive with a forbidden entry.
TEST_F(UnpackTest, RefusesWhatIsNotAnArchive) {
  const auto unpacked = unpack("plainly not an archive");
  ASSERT_FALSE(unpacked);
  EXPECT_TRUE(unpacked.error().is(UpdateErrorCode::unsafeArchive));
}

}  // namespace
}  // namespace velmora::updates
