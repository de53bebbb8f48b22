#pragma once

#include <gio/gio.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace velmora {

// The program started as a user starts it: its own data, settings and cache folders, the private
// session bus with its keyring, the test display; no test switches. What it logs goes to a file.
// `environment` adds variables to its environment (a library to load ahead of the others, say).
class Program {
 public:
  using Environment = std::vector<std::pair<std::string, std::string>>;
  Program(const std::filesystem::path& home, const std::string& bus, const std::filesystem::path& log,
          const std::vector<std::string>& addresses, const Environment& environment = {});
  ~Program();
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  bool started() const { return process_ != nullptr; }
  bool exited();
  [[nodiscard]] bool waitForExit(std::chrono::milliseconds limit);
  int status() const { return g_subprocess_get_exit_status(process_); }
  // The process id while it runs; 0 once it has ended.
  int pid() const;

 private:
  GSubprocess* process_ = nullptr;
};

// A file's whole content; empty when it cannot be read.
std::string fileText(const std::filesystem::path& path);
// Whether the program's log holds the text.
bool logHas(const std::filesystem::path& log, const std::string& text);

}  // namespace velmora
