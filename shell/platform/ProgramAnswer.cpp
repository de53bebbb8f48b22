/*
 * Runs a program until it ends or its time is up, and collects what it writes. One poll loop
 * watches both output pipes together with the process's end, so that a program filling one pipe
 * isn't blocked while the other is being read. The loop is done when the process has been reaped
 * and both pipes have reached their end; if it stops earlier, the whole process group is killed.
 */
#include "shell/platform/ProgramAnswer.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <utility>

#include "shell/platform/DirectoryFd.hpp"

namespace velmora::platform {
namespace {

struct Pipe {
  DirectoryFd read;
  DirectoryFd write;
};

std::expected<Pipe, int> makePipe() {
  int fds[2];
  // Close-on-exec keeps these descriptors out of the started program. It gets only the copies that
  // the dup2 actions make, which don't carry the flag.
  if (::pipe2(fds, O_CLOEXEC) != 0) return std::unexpected(errno);
  return Pipe{DirectoryFd(fds[0]), DirectoryFd(fds[1])};
}

// The spawn's attributes and file actions, destroyed with the object.
class SpawnSetup {
 public:
  SpawnSetup() {
    ::posix_spawnattr_init(&attributes);
    ::posix_spawn_file_actions_init(&actions);
  }
  ~SpawnSetup() {
    ::posix_spawnattr_destroy(&attributes);
    ::posix_spawn_file_actions_destroy(&actions);
  }
  // A copy would have the same attributes and actions destroyed twice.
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;

  posix_spawnattr_t attributes;
  posix_spawn_file_actions_t actions;
};

// Reads what is there now into `into`, keeping at most `most` bytes; closes the pipe at its end.
void readSome(DirectoryFd& from, std::string& into, std::size_t most) {
  std::array<char, 4096> buffer;
  const ssize_t n = ::read(from.get(), buffer.data(), buffer.size());
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
  // Zero means that every write end is closed. A read error is treated the same way, so that the
  // loop stops watching this pipe.
  if (n <= 0) {
    from.reset();
    return;
  }
  // With `most` at 65536 and 65000 bytes held, a read of 4096 keeps 536. The inner min stops the
  // unsigned subtraction from wrapping. Once the text is full, reading goes on and the bytes are
  // dropped, or the program would block on a full pipe.
  const std::size_t kept = std::min(static_cast<std::size_t>(n), most - std::min(most, into.size()));
  into.append(buffer.data(), kept);
}

}  // namespace

std::expected<ProgramAnswer, int> askProgram(const std::vector<std::string>& argv,
                                             const std::vector<std::string>& environment,
                                             const std::filesystem::path& folder, std::chrono::milliseconds limit,
                                             std::size_t mostOutput) {
  if (argv.empty()) return std::unexpected(EINVAL);
  auto out = makePipe();
  if (!out) return std::unexpected(out.error());
  auto err = makePipe();
  if (!err) return std::unexpected(err.error());

  SpawnSetup setup;
  ::posix_spawn_file_actions_addopen(&setup.actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  ::posix_spawn_file_actions_adddup2(&setup.actions, out->write.get(), STDOUT_FILENO);
  ::posix_spawn_file_actions_adddup2(&setup.actions, err->write.get(), STDERR_FILENO);
  ::posix_spawn_file_actions_addchdir_np(&setup.actions, folder.c_str());
  // A group of its own, so that the limit ends whatever it started too; every signal as a new
  // program has it, whatever this one blocks or ignores.
  sigset_t none;
  sigset_t all;
  sigemptyset(&none);
  sigfillset(&all);
  ::posix_spawnattr_setpgroup(&setup.attributes, 0);
  ::posix_spawnattr_setsigmask(&setup.attributes, &none);
  ::posix_spawnattr_setsigdefault(&setup.attributes, &all);
  ::posix_spawnattr_setflags(&setup.attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  std::vector<char*> args;
  // The pointers borrow from the caller's strings, and posix_spawn needs a null pointer at the end
  // of each array.
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  std::vector<char*> envp;
  for (const std::string& entry : environment) envp.push_back(const_cast<char*>(entry.c_str()));
  envp.push_back(nullptr);
  pid_t pid = 0;
  if (const int failed = ::posix_spawn(&pid, args[0], &setup.actions, &setup.attributes, args.data(), envp.data());
      failed != 0)
    return std::unexpected(failed);
  // This process must give up its own write ends, or the reads would never see the end of the
  // pipes.
  out->write.reset();
  err->write.reset();

  // The process's end comes as a readable descriptor; without one, it is looked for between short
  // waits.
  DirectoryFd ended(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)));
  ProgramAnswer answer;
  int status = 0;
  bool reaped = false;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!reaped || out->read.valid() || err->read.valid()) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    // Whole milliseconds count: with 0.9 ms left the result is 0 and the time is up. A limit of
    // zero therefore ends the program without any wait.
    if (left.count() <= 0) break;
    std::array<pollfd, 3> watched{};
    nfds_t count = 0;
    auto watch = [&](const DirectoryFd& fd) {
      if (fd.valid()) watched[count++] = {.fd = fd.get(), .events = POLLIN, .revents = 0};
    };
    watch(out->read);
    watch(err->read);
    // A reaped process's descriptor stays readable and would make each further poll return at
    // once, so it is watched only until then.
    if (!reaped) watch(ended);
    const bool glance = !reaped && !ended.valid();
    // With 250 ms left, poll may wait the full 250 ms when the process descriptor exists, but only
    // 10 ms without it, since nothing would then wake it at the process's end.
    const int wait = glance ? std::min<int>(static_cast<int>(left.count()), 10) : static_cast<int>(left.count());
    if (::poll(watched.data(), count, wait) < 0 && errno != EINTR) break;
    for (nfds_t i = 0; i < count; ++i) {
      // Any event counts, not just POLLIN: a closed pipe can report a hangup alone, and the read
      // then finds its end.
      if (watched[i].revents == 0) continue;
      if (watched[i].fd == out->read.get()) readSome(out->read, answer.out, mostOutput);
      if (watched[i].fd == err->read.get()) readSome(err->read, answer.err, mostOutput);
    }
    if (!reaped) reaped = ::waitpid(pid, &status, WNOHANG) == pid;
  }
  // Out of time, or what it started still holds its outputs: all of its group ends now.
  if (!reaped || out->read.valid() || err->read.valid()) ::kill(-pid, SIGKILL);
  // After SIGKILL the blocking wait collects the process, so that no zombie remains. The output
  // read so far stays in the answer.
  if (!reaped) {
    ::waitpid(pid, &status, 0);
    answer.end = ProgramAnswer::End::outOfTime;
    return answer;
  }
  // A process reaped in time reports its own end, even when the group had to be killed because
  // something still held the pipes.
  if (WIFSIGNALED(status)) {
    answer.end = ProgramAnswer::End::signalled;
    answer.code = WTERMSIG(status);
  } else {
    answer.code = WEXITSTATUS(status);
  }
  return answer;
}

}  // namespace velmora::platform
