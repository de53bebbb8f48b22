/*
 * Turns a command line into launch options and a choice of peer browser. Each argument is offered
 * to the shared reader first and to the bench's own handler second, and the walk stops at the
 * first one refused or unknown. Values come through a callback that advances the walk's index, so
 * a second argument is consumed only when an option asks for it.
 */
#include "bench/launch/LaunchOptions.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "bench/launch/ProgramStarts.hpp"

namespace velmora_bench {

bool PeerOption::read(const std::string& arg, const std::function<std::string()>& next) {
  if (arg == "--peer") {
    path_ = next();
  } else if (arg == "--no-peer") {
    none_ = true;
  } else {
    return false;
  }
  return true;
}

// `--no-peer` wins over `--peer` in whichever order they came.
std::string PeerOption::path() const {
  if (none_) return {};
  if (path_.empty() && std::filesystem::exists("/usr/bin/epiphany")) return "/usr/bin/epiphany";
  return path_;
}

OptionRead readLaunchOption(const std::string& arg, const std::function<std::string()>& next, LaunchOptions& options) {
  if (arg == "--rounds") {
    // atoi gives 0 for text that is no number, so "abc", "0" and "-3" all become one round.
    options.rounds = std::max(1, std::atoi(next().c_str()));
  } else if (arg == "--velmora") {
    options.velmora = next();
  } else if (arg == "--floor") {
    options.floor = next();
  } else if (arg == "--also") {
    auto named = namedProgram(next());
    if (!named) return OptionRead::refused;
    options.also.push_back(std::move(*named));
  } else if (arg == "--no-compositing") {
    options.noCompositing = true;
  } else if (arg == "--keep-homes") {
    options.keepHomes = true;
  } else {
    return OptionRead::notShared;
  }
  return OptionRead::taken;
}

bool readLaunchOptions(int argc, char** argv, LaunchOptions& options, const OwnOption& own) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const std::function<std::string()> next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
    const OptionRead shared = readLaunchOption(arg, next, options);
    if (shared == OptionRead::refused) return false;
    // The bench's own handler is asked only when the option is not a shared one.
    if (shared == OptionRead::taken || own(arg, next)) continue;
    std::fprintf(stderr, "unknown option %s\n", arg.c_str());
    return false;
  }
  return true;
}

}  // namespace velmora_bench
