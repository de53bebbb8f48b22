/*
 * Points HOME at another folder, asks for the home folder and compares the answer with the user's
 * passwd entry.
 */
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "shell/platform/HomeFolder.hpp"

namespace velmora::platform {
namespace {

// The password database decides, whatever HOME says.
TEST(HomeFolder, ComesFromThePasswordDatabaseNotFromHome) {
  const passwd* entry = ::getpwuid(::getuid());
  if (!entry || !entry->pw_dir || entry->pw_dir[0] != '/') GTEST_SKIP() << "no home in the password database";
  const char* before = std::getenv("HOME");
  // The pointer from getenv may not survive setenv, so the text is copied first.
  const std::string saved = before ? before : "";
  ::setenv("HOME", "/nonexistent/elsewhere", 1);
  const auto home = realHomeFolder();
  // A HOME that was unset is unset again, not left empty.
  if (before) {
    ::setenv("HOME", saved.c_str(), 1);
  } else {
    ::unsetenv("HOME");
  }
  EXPECT_EQ(home, std::filesystem::path(entry->pw_dir));
}

}  // namespace
}  // namespace velmora::platform
