#pragma once

#include <glib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "shell/updates/engine/UpdateSignature.hpp"

namespace velmora::updates::testing {

// Another running program of the same installation: the update engine in a process of its own
// (velmora_update_peer, built beside the test programs), reporting each step it reaches. The test
// process's main loop must run while it talks to the test server. Ended by its destructor.
class PeerProgram {
 public:
  struct Setup {
    std::filesystem::path root;
    // The version the program runs, a folder in `root`.
    std::string running;
    std::string feed;
    std::string certificatePem;
    UpdateKey key;
    // "idle", "check" or "install" (see the program).
    std::string steps;
    // A folder for the report and the certificate.
    std::filesystem::path scratch;
    // Faults put into the program ("NAME=value", see FolderFaults.c); none when empty.
    std::vector<std::string> faults;
  };

  explicit PeerProgram(const Setup& setup) {
    static int made = 0;
    const std::string name = "peer-" + std::to_string(++made);
    report_ = setup.scratch / (name + ".report");
    const std::filesystem::path certificate = setup.scratch / (name + ".pem");
    std::ofstream(certificate) << setup.certificatePem;
    gchar* key = g_base64_encode(setup.key.data(), setup.key.size());
    const std::filesystem::path beside = std::filesystem::read_symlink("/proc/self/exe").parent_path();
    const std::string program = (beside / "velmora_update_peer").string();
    std::vector<std::string> args = {program, setup.root.string(), setup.running, setup.feed, certificate.string(),
                                     key,     report_.string(),    setup.steps};
    g_free(key);
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    gchar** env = g_get_environ();
    if (!setup.faults.empty())
      env = g_environ_setenv(env, "LD_PRELOAD", (beside / "libvelmora_folder_faults.so").c_str(), TRUE);
    for (const std::string& fault : setup.faults) {
      const auto equals = fault.find('=');
      env = g_environ_setenv(env, fault.substr(0, equals).c_str(), fault.substr(equals + 1).c_str(), TRUE);
    }
    GError* error = nullptr;
    if (!g_spawn_async(nullptr, argv.data(), env, G_SPAWN_DO_NOT_REAP_CHILD, nullptr, nullptr, &pid_, &error)) {
      g_error_free(error);
      pid_ = 0;
    }
    g_strfreev(env);
  }
  ~PeerProgram() { kill(); }
  PeerProgram(const PeerProgram&) = delete;
  PeerProgram& operator=(const PeerProgram&) = delete;

  bool started() const { return pid_ > 0; }
  // The first report line that begins with `start`, if any yet.
  std::optional<std::string> reported(const std::string& start) const {
    std::ifstream in(report_);
    for (std::string line; std::getline(in, line);)
      if (line.starts_with(start)) return line;
    return std::nullopt;
  }
  // Asks the program to quit as a user does: what waits goes in place.
  void askToQuit() const { std::ofstream(report_.string() + ".quit") << "quit"; }
  // Freezes the program wherever it is.
  void stop() const {
    if (pid_ > 0) ::kill(pid_, SIGSTOP);
  }
  // Ends the program at once, as a crash or a kill does.
  void kill() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = 0;
  }

 private:
  GPid pid_ = 0;
  std::filesystem::path report_;
};

}  // namespace velmora::updates::testing
