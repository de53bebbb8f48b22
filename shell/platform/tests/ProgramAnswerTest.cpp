#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "shell/base/tests/TemporaryFolder.hpp"
#include "shell/platform/ProgramAnswer.hpp"

namespace velmora::platform {
namespace {

using base::testing::TemporaryFolder;
using End = ProgramAnswer::End;

// What a program says and how it ends, with only the variables given and in the folder given.
TEST(ProgramAnswerTest, ReadsWhatTheProgramSaysAndHowItEnded) {
  TemporaryFolder folder;
  const std::string here = folder.path().string();
  const struct {
    const char* name;
    std::vector<std::string> argv;
    End end;
    int code;
    std::string out;
    std::string err;
  } cases[] = {
      {"both outputs and a status",
       {"/bin/sh", "-c", "echo said; echo complained >&2; exit 3"},
       End::exited,
       3,
       "said\n",
       "complained\n"},
      {"only the variables given", {"/usr/bin/env"}, End::exited, 0, "ONLY=this\n", ""},
      {"in the folder given", {"/bin/sh", "-c", "pwd -P"}, End::exited, 0, here + "\n", ""},
      {"nothing on its input", {"/bin/cat"}, End::exited, 0, "", ""},
      {"ended by a signal", {"/bin/sh", "-c", "kill -SEGV $$"}, End::signalled, SIGSEGV, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto answer = askProgram(c.argv, {"ONLY=this"}, folder.path(), std::chrono::seconds(30));
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->end, c.end);
    EXPECT_EQ(answer->code, c.code);
    EXPECT_EQ(answer->out, c.out);
    EXPECT_EQ(answer->err, c.err);
  }
}

// Only the start of a long output is kept, and the program is not held up by the rest.
TEST(ProgramAnswerTest, KeepsOnlyTheStartOfALongOutput) {
  TemporaryFolder folder;
  const auto answer =
      askProgram({"/usr/bin/head", "-c", "1000000", "/dev/zero"}, {}, folder.path(), std::chrono::seconds(30), 1000);
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->end, End::exited);
  EXPECT_EQ(answer->code, 0);
  EXPECT_EQ(answer->out, std::string(1000, '\0'));
}

// At the limit the program ends, and so does what it started.
TEST(ProgramAnswerTest, AProgramThatDoesNotEndInTimeIsEndedWithWhatItStarted) {
  TemporaryFolder folder;
  const auto answer =
      askProgram({"/bin/sh", "-c", "sleep 60 & echo $!; wait"}, {}, folder.path(), std::chrono::milliseconds(300));
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->end, End::outOfTime);
  const std::string started = answer->out.substr(0, answer->out.find('\n'));
  ASSERT_FALSE(started.empty());
  // Killed: gone, or a zombie until the system reaps it, once the signal has landed.
  auto ended = [&started] {
    std::ifstream stat("/proc/" + started + "/stat");
    std::string line;
    return !std::getline(stat, line) || line.at(line.rfind(')') + 2) == 'Z';
  };
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!ended() && std::chrono::steady_clock::now() < until) std::this_thread::yield();
  EXPECT_TRUE(ended());
}

TEST(ProgramAnswerTest, AProgramThatIsNotThereIsAnError) {
  TemporaryFolder folder;
  const auto answer = askProgram({(folder.path() / "missing").string()}, {}, folder.path(), std::chrono::seconds(5));
  ASSERT_FALSE(answer);
  EXPECT_EQ(answer.error(), ENOENT);
}

}  // namespace
}  // namespace velmora::platform
