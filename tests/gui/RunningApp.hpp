/*
 * Spawns a program with its stderr on a pipe and searches what arrives there for expected text.
 * The constructor starts the process, waitForLine alone reads the pipe, and log() holds only what
 * those calls have gathered so far. The destructor sends SIGTERM and waits for the process to end.
 */
#pragma once

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

extern char** environ;

namespace velmora::testsupport {

// Starts a program of ours as a user would, under a test host, and reads what it logs, until a
// line holds the text or the time runs out. `environment` is added to the test's own.
class RunningApp {
 public:
  explicit RunningApp(const std::string& program, const std::vector<std::string>& environment = {}) {
    int fds[2];
    if (pipe(fds) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    std::vector<std::string> env;
    // Names are compared up to and including the '=', so a given HOME=/tmp/x drops the inherited
    // HOME=/root but keeps HOMEPAGE=y. Without this the child would get the name twice.
    auto overridden = [&](const std::string& entry) {
      for (const std::string& mine : environment)
        if (entry.compare(0, mine.find('=') + 1, mine, 0, mine.find('=') + 1) == 0) return true;
      return false;
    };
    for (char** e = environ; *e != nullptr; ++e)
      if (!overridden(*e)) env.emplace_back(*e);
    env.emplace_back("VELMORA_TEST_HOST=1");
    env.insert(env.end(), environment.begin(), environment.end());
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string path = program;
    char* argv[] = {path.data(), nullptr};
    if (posix_spawn(&pid_, path.c_str(), &actions, nullptr, argv, envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    // The parent gives up its write end, since read reports end of file only when every copy of it
    // is closed.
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
  RunningApp(const RunningApp&) = delete;
  RunningApp& operator=(const RunningApp&) = delete;

  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }

  [[nodiscard]] bool waitForLine(const std::string& text, std::chrono::seconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
      // The whole log is searched each time, so text split between two reads is found and text
      // from an earlier call matches at once.
      if (log_.find(text) != std::string::npos) return true;
      pollfd p{out_, POLLIN, 0};
      // Waiting at most 200 ms lets the loop check the limit again while the program is silent.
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

}  // namespace velmora::testsupport
