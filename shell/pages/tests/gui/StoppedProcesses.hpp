#pragma once

#include <signal.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

// Web processes held still, as a machine starved of time holds them.
namespace velmora::pages::testing {

// A process's parent and name, from its stat line.
inline std::pair<int, std::string> parentAndName(int pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  const auto open = line.find('(');
  const auto close = line.rfind(')');
  if (open == std::string::npos || close == std::string::npos) return {0, ""};
  std::istringstream rest(line.substr(close + 2));
  char state = 0;
  int parent = 0;
  rest >> state >> parent;
  return {parent, line.substr(open + 1, close - open - 1)};
}

// The web processes a process started (by default this test process), also through a sandbox
// between them.
inline std::vector<int> webProcesses(int starter = ::getpid()) {
  std::vector<int> found;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string name = entry.path().filename();
    if (name.empty() || !std::isdigit(static_cast<unsigned char>(name[0]))) continue;
    const int pid = std::stoi(name);
    if (!parentAndName(pid).second.starts_with("WebKitWebProces")) continue;
    for (int up = parentAndName(pid).first; up > 1; up = parentAndName(up).first) {
      if (up != starter) continue;
      found.push_back(pid);
      break;
    }
  }
  return found;
}

// Stops the given processes for its lifetime, as a machine starved of time does; they go on after.
class StoppedProcesses {
 public:
  explicit StoppedProcesses(std::vector<int> pids) : pids_(std::move(pids)) {
    for (int pid : pids_) ::kill(pid, SIGSTOP);
  }
  ~StoppedProcesses() { goOn(); }
  StoppedProcesses(const StoppedProcesses&) = delete;
  StoppedProcesses& operator=(const StoppedProcesses&) = delete;
  void goOn() {
    for (int pid : std::exchange(pids_, {})) ::kill(pid, SIGCONT);
  }

 private:
  std::vector<int> pids_;
};

}  // namespace velmora::pages::testing
