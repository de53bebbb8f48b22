#include "bench/launch/LaunchOptions.hpp"

#include <algorithm>
#include <cstdlib>

#include "bench/launch/ProgramStarts.hpp"

namespace velmora_bench {

OptionRead readLaunchOption(const std::string& arg, const std::function<std::string()>& next, LaunchOptions& options) {
  if (arg == "--rounds") {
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

}  // namespace velmora_bench
