#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

extern char** environ;

namespace {

// Starts the application as a user would and reads what it logs, until a line holds the text
// or the time runs out.
class RunningApp {
 public:
  RunningApp() {
    int fds[2];
    if (pipe(fds) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) env.emplace_back(*e);
    env.emplace_back("VELMORA_TEST_HOST=1");
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    char* argv[] = {const_cast<char*>(VELMORA_APP_PATH), nullptr};
    if (posix_spawn(&pid_, VELMORA_APP_PATH, &actions, nullptr, argv, envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    out_ = fds[0];
  }

  ~RunningApp() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0) close(out_);
  }

  bool started() const { return pid_ > 0; }

  bool waitForLine(const std::string& text, std::chrono::seconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
      if (log_.find(text) != std::string::npos) return true;
      pollfd p{out_, POLLIN, 0};
      if (poll(&p, 1, 200) > 0) {
        char buffer[4096];
        const ssize_t n = read(out_, buffer, sizeof buffer);
        if (n <= 0) return log_.find(text) != std::string::npos;
        log_.append(buffer, static_cast<std::size_t>(n));
      }
    }
    return log_.find(text) != std::string::npos;
  }

  const std::string& log() const { return log_; }

 private:
  pid_t pid_ = -1;
  int out_ = -1;
  std::string log_;
};

TEST(AppLaunch, ChecksTheCoreAndOpensItsFirstWindow) {
  RunningApp app;
  ASSERT_TRUE(app.started());
  EXPECT_TRUE(app.waitForLine("launch: core 0.1.0", std::chrono::seconds(60))) << app.log();
  EXPECT_TRUE(app.waitForLine("opened 1 windows", std::chrono::seconds(90))) << app.log();
}

}  // namespace
