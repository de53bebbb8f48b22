#include <glib.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "shell/base/ProgramVersion.hpp"

// `velmora --version`, as the updater starts a new version's program before it puts that version in
// use: with no display, no session bus and a home of its own.
namespace {

namespace fs = std::filesystem;

struct Answer {
  bool ended = false;
  std::string printed;
  std::string complaint;
};

// Runs the program with `--version` and only the variables given, through `before` (a program
// that runs it, with its arguments) when that is given.
Answer askVersion(const std::vector<std::string>& environment, std::vector<std::string> before = {}) {
  std::vector<std::string> command = std::move(before);
  command.push_back(VELMORA_APP_PATH);
  command.push_back("--version");
  std::vector<char*> argv;
  for (std::string& arg : command) argv.push_back(arg.data());
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (const std::string& entry : environment) envp.push_back(const_cast<char*>(entry.c_str()));
  envp.push_back(nullptr);
  char* out = nullptr;
  char* err = nullptr;
  int status = 0;
  Answer answer;
  if (g_spawn_sync(nullptr, argv.data(), envp.data(), G_SPAWN_SEARCH_PATH, nullptr, nullptr, &out, &err, &status,
                   nullptr))
    answer.ended = g_spawn_check_wait_status(status, nullptr);
  answer.printed = out != nullptr ? out : "";
  answer.complaint = err != nullptr ? err : "";
  g_free(out);
  g_free(err);
  return answer;
}

class TemporaryHome {
 public:
  TemporaryHome() {
    char pattern[] = "/tmp/velmora-version-XXXXXX";
    path = ::mkdtemp(pattern);
  }
  ~TemporaryHome() { fs::remove_all(path); }
  TemporaryHome(const TemporaryHome&) = delete;
  TemporaryHome& operator=(const TemporaryHome&) = delete;

  std::vector<std::string> environment() const {
    return {"HOME=" + path.string(), "XDG_CONFIG_HOME=" + (path / "config").string(),
            "XDG_DATA_HOME=" + (path / "data").string(), "XDG_CACHE_HOME=" + (path / "cache").string(),
            "LD_BIND_NOW=1"};
  }

  fs::path path;
};

// It answers the version it was built as, having loaded its core library, and makes nothing in the
// home it was given: no profile, no settings, no cache.
TEST(VersionAnswer, TheProgramAnswersItsVersionWithoutADisplayOrAProfile) {
  const TemporaryHome home;
  const Answer answer = askVersion(home.environment());
  EXPECT_TRUE(answer.ended) << answer.complaint;
  EXPECT_EQ(answer.printed, velmora::base::versionLine(velmora::base::ProgramVersion::ofBuild().build) + "\n");
  EXPECT_EQ(answer.complaint, "");
  EXPECT_TRUE(fs::is_empty(home.path));
}

// Nor does it make a connection: not one socket, followed by the system's strace.
TEST(VersionAnswer, TheProgramAnswersItsVersionWithoutAConnection) {
  const TemporaryHome home;
  const fs::path calls = home.path / "calls";
  const Answer answer = askVersion(
      home.environment(), {"strace", "-f", "-qq", "-e", "trace=socket,connect,sendto,sendmsg", "-o", calls.string()});
  EXPECT_TRUE(answer.ended) << answer.complaint;
  EXPECT_EQ(answer.printed, velmora::base::versionLine(velmora::base::ProgramVersion::ofBuild().build) + "\n");
  std::ifstream traced(calls);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(traced), {}), "");
}

// With another library in its core library's place, it answers nothing.
TEST(VersionAnswer, WithAnotherLibraryAsItsCoreLibraryItAnswersNothing) {
  const TemporaryHome home;
  const fs::path libraries = home.path / "lib";
  fs::create_directory(libraries);
  fs::copy_file(VELMORA_FOLDER_FAULTS, libraries / "libvelmora_core.so");
  std::vector<std::string> environment = home.environment();
  environment.push_back("LD_LIBRARY_PATH=" + libraries.string());
  const Answer answer = askVersion(environment);
  EXPECT_FALSE(answer.ended);
  EXPECT_EQ(answer.printed, "");
}

}  // namespace
