#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace velmora_bench {

// What every launch bench reads from its command line: how many rounds, which builds of Velmora
// beside the floor, whether pages are composited, and whether the runs' homes are kept.
struct LaunchOptions {
  LaunchOptions(std::string velmoraPath, std::string floorPath)
      : velmora(std::move(velmoraPath)), floor(std::move(floorPath)) {}

  int rounds = 5;
  std::string velmora;
  std::string floor;
  // Further builds of Velmora, by name.
  std::vector<std::pair<std::string, std::string>> also;
  // The engine composites pages as it does for a user unless this is set (the test display's
  // WEBKIT_DISABLE_COMPOSITING_MODE is never passed on by itself: it changes every figure).
  bool noCompositing = false;
  // Keeps each run's home, with the programs' logs, and names it.
  bool keepHomes = false;
};

// The peer browser measured beside Velmora: `--peer PATH`, or none with `--no-peer`; without
// either, Debian's epiphany when it is installed (bench/setup-peer installs it).
class PeerOption {
 public:
  // Takes `--peer` and `--no-peer`; answers whether the option was one of them.
  bool read(const std::string& arg, const std::function<std::string()>& next);
  // The peer's path; empty when there is none.
  std::string path() const;

 private:
  std::string path_;
  bool none_ = false;
};

enum class OptionRead { taken, notShared, refused };

// Reads one of the options every launch bench shares (`--rounds`, `--velmora`, `--floor`,
// `--also NAME=PATH`, `--no-compositing`, `--keep-homes`); `next` gives the option's value. A refused
// option has already been told on standard error.
OptionRead readLaunchOption(const std::string& arg, const std::function<std::string()>& next, LaunchOptions& options);

// A bench's own options: takes `arg` (with `next` giving its value) and answers whether it is one.
using OwnOption = std::function<bool(const std::string& arg, const std::function<std::string()>& next)>;

// Reads the whole command line: the shared options, and the bench's own through `own`. Answers
// false, having told standard error why, when an option is refused or unknown.
bool readLaunchOptions(int argc, char** argv, LaunchOptions& options, const OwnOption& own);

}  // namespace velmora_bench
