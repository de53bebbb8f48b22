#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "shell/base/tests/TemporaryFolder.hpp"
#include "shell/platform/ProgramStart.hpp"

namespace velmora::platform {
namespace {

using base::testing::TemporaryFolder;

bool appears(const std::filesystem::path& file) {
  for (int i = 0; i < 200 && !std::filesystem::exists(file); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return std::filesystem::exists(file);
}

// The program's path goes to the process launcher as it is: a name that a shell would split or run
// as a second command starts that one program and nothing else.
TEST(ProgramStartTest, StartsExactlyTheProgramAtThePath) {
  TemporaryFolder folder;
  const auto odd = folder.path() / "new version; touch escaped";
  std::filesystem::create_directories(odd);
  const auto program = odd / "velmora $(touch substituted)";
  const auto started = folder.path() / "started";
  // Written aside and renamed, so that the test never reads the file between its making and its
  // writing.
  std::ofstream(program) << "#!/bin/sh\necho \"$#\" > '" << started.string() << ".part' && mv '" << started.string()
                         << ".part' '" << started.string() << "'\n";
  ::chmod(program.c_str(), 0755);

  ASSERT_TRUE(startProgram(program));
  ASSERT_TRUE(appears(started));
  std::ifstream in(started);
  std::string arguments;
  std::getline(in, arguments);
  EXPECT_EQ(arguments, "0");
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "escaped"));
  EXPECT_FALSE(std::filesystem::exists("escaped"));
  EXPECT_FALSE(std::filesystem::exists("substituted"));
  EXPECT_FALSE(std::filesystem::exists(odd / "substituted"));
}

TEST(ProgramStartTest, AMissingProgramIsAnError) {
  TemporaryFolder folder;
  const auto started = startProgram(folder.path() / "no-such-program");
  ASSERT_FALSE(started);
  EXPECT_FALSE(started.error().empty());
}

}  // namespace
}  // namespace velmora::platform
