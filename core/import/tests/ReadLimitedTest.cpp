/*
 * Checks reading a whole file into memory under a size limit, and how each failure is reported.
 * Results are compared whole: the file's bytes on success, or an error that says the file is
 * missing, is too large or met an input/output problem of a given kind. Real files, folders and a
 * pipe in a temporary folder exercise the read itself, while the mapping from system error numbers
 * to kinds is tested directly, without provoking each error.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "core/import/operations/ReadLimited.hpp"
#include "core/import/tests/TempFolder.hpp"

using velmora_core::import::IoKind;
using velmora_core::import::read_limited;
using velmora_core::import::ReadError;

TEST(ReadLimited, ReadsUpToExactly64MiB) {
  velmora_test::TempFolder folder;
  // 67108864 is 64 * 1024 * 1024. A file of exactly that size is still read; one byte more is
  // refused.
  const std::string atLimit = folder.write("limit", std::string(67108864, 'x'));
  const auto read = read_limited(atLimit);
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->size(), 67108864u);
  const std::string over = folder.write("over", std::string(67108865, 'x'));
  EXPECT_EQ(read_limited(over), std::unexpected(ReadError{ReadError::TooLarge{}}));
  // An empty file is a successful read of an empty string, not a missing file.
  EXPECT_EQ(read_limited(folder.write("empty", "")), std::string());
}

TEST(ReadLimited, MissingFilesFoldersAndOtherFailures) {
  velmora_test::TempFolder folder;
  const std::string regular = folder.write("file", "abc");
  EXPECT_EQ(read_limited(regular), std::string("abc"));
  EXPECT_EQ(read_limited((folder.path() / "nothing").string()), std::unexpected(ReadError{ReadError::Missing{}}));
  // A path that goes through a regular file counts as missing, in line with the mapping of
  // notADirectory tested below.
  EXPECT_EQ(read_limited(regular + "/inside"), std::unexpected(ReadError{ReadError::Missing{}}));
  EXPECT_EQ(read_limited(folder.path().string()), std::unexpected(ReadError{ReadError::Io{IoKind::isADirectory}}));
  // The length of 2 keeps the NUL in the path. The part before it names an existing file, so a
  // path cut at the NUL would wrongly read "abc".
  EXPECT_EQ(read_limited(regular + std::string("\0x", 2)),
            std::unexpected(ReadError{ReadError::Io{IoKind::invalidInput}}));
  // A named pipe neither blocks the read nor counts as a file.
  const std::string pipe = (folder.path() / "pipe").string();
  // Nothing opens the pipe for writing, so an ordinary blocking open for reading would wait here
  // forever.
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  EXPECT_EQ(read_limited(pipe), std::unexpected(ReadError{ReadError::Io{IoKind::notARegularFile}}));
}

TEST(ReadLimited, OperatingSystemErrorsMapToKinds) {
  const struct {
    int number;
    IoKind kind;
    const char* description;
  } cases[] = {
      {ENOENT, IoKind::notFound, "entity not found"},
      {EACCES, IoKind::permissionDenied, "permission denied"},
      {EPERM, IoKind::permissionDenied, "permission denied"},
      {ENOTDIR, IoKind::notADirectory, "not a directory"},
      {EISDIR, IoKind::isADirectory, "is a directory"},
      {EROFS, IoKind::readOnlyFilesystem, "read-only filesystem or storage medium"},
      {EINVAL, IoKind::invalidInput, "invalid input parameter"},
      {ETIMEDOUT, IoKind::timedOut, "timed out"},
      {EFBIG, IoKind::fileTooLarge, "file too large"},
      {ENAMETOOLONG, IoKind::invalidFilename, "invalid filename"},
      {EINTR, IoKind::interrupted, "operation interrupted"},
      {ENOMEM, IoKind::outOfMemory, "out of memory"},
      {EMFILE, IoKind::tooManyOpenFiles, "too many open files"},
      {EIO, IoKind::inputOutput, "input/output error"},
      {EPROTO, IoKind::uncategorized, "uncategorized error"},
  };
  // EACCES and EPERM share one kind, and EPROTO shows that a number without a kind of its own
  // becomes uncategorized.
  for (const auto& c : cases) {
    EXPECT_EQ(velmora_core::import::io_kind(c.number), c.kind) << c.number;
    EXPECT_EQ(velmora_core::import::description(c.kind), c.description);
  }
  EXPECT_EQ(ReadError::from(IoKind::notFound), ReadError{ReadError::Missing{}});
  EXPECT_EQ(ReadError::from(IoKind::notADirectory), ReadError{ReadError::Missing{}});
  EXPECT_EQ(ReadError::from(IoKind::permissionDenied), ReadError{ReadError::Io{IoKind::permissionDenied}});
}

TEST(ReadLimited, UnreadableFileWhenNotRoot) {
  // Permission bits do not stop root from reading, so the expected failure would not occur.
  if (geteuid() == 0) GTEST_SKIP() << "root reads every file; the operations' tests inject this failure";
  velmora_test::TempFolder folder;
  const std::string locked = folder.write("locked", "x");
  ASSERT_EQ(chmod(locked.c_str(), 0), 0);
  EXPECT_EQ(read_limited(locked), std::unexpected(ReadError{ReadError::Io{IoKind::permissionDenied}}));
}
