#pragma once

#include <gio/gio.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Starting a browser program in a home of its own, handing it addresses and asking it to quit, as
// the launch benches do it for Velmora, the floor and a peer.
namespace velmora_bench {

enum class ProgramKind { floor, velmora, peer };

// The name and path of an `--also NAME=PATH` option; none, with a word on standard error, when it
// has no name or no equals sign.
std::optional<std::pair<std::string, std::string>> namedProgram(std::string_view option);

class ProgramStarts {
 public:
  // `bus`: the session bus every program is started on. `noCompositing`: the engine draws pages
  // without compositing, as WEBKIT_DISABLE_COMPOSITING_MODE=1 makes it (never passed on by itself:
  // it changes every figure).
  ProgramStarts(std::string bus, bool noCompositing) : bus_(std::move(bus)), noCompositing_(noCompositing) {}

  // Whether a program's standard output goes to its log beside its standard error (where GLib
  // writes its debug and info lines) instead of being dropped.
  enum class Output { dropped, logged };
  void setOutput(Output output) { output_ = output; }

  // Starts the program with the arguments in an environment rooted at `home` (its data, settings,
  // caches and runtime folder there), its standard error in `home/log`. None when it did not start.
  GSubprocess* spawn(const std::string& path, const std::filesystem::path& home, const std::string& log,
                     const std::vector<std::string>& args) const;
  // Hands the addresses to the running program by a start of its own, as a launcher does, and waits
  // up to 30 s for that start to end.
  void handOver(const std::string& path, const std::filesystem::path& home, const std::string& log,
                const std::vector<std::string>& urls) const;
  // Asks the program to quit through its "quit" action on the bus (the peer by a signal), forces it
  // after 20 s, and waits for it; `process` is none afterwards.
  void quit(GSubprocess*& process, ProgramKind kind) const;
  // Activates one action of the program (the application's, or a window's with `windowPath`) on the
  // bus; answers whether the program took the call.
  bool activate(ProgramKind kind, const std::string& action, const std::string& windowPath = {}) const;

  // The program's name and object path on the bus.
  static const char* busName(ProgramKind kind);
  static const char* objectPath(ProgramKind kind);

 private:
  std::string bus_;
  bool noCompositing_;
  Output output_ = Output::dropped;
};

}  // namespace velmora_bench
