#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>
#include <vector>

namespace velmora::platform {

// What a program asked something said, and how it ended.
struct ProgramAnswer {
  enum class End : std::uint8_t { exited, signalled, outOfTime };

  End end = End::exited;
  // The exit status, or the signal that ended it.
  int code = 0;
  // The start of what it wrote to its standard output and its standard error.
  std::string out;
  std::string err;
};

// Starts the program at `argv[0]` (a path, never looked up) with its arguments, with exactly the
// variables of `environment` (none of this process's), in `folder`, with nothing to read on its
// standard input, and waits for it to end. At `limit` it and every process it started in its
// process group are killed (`outOfTime`). At most `mostOutput` bytes of each output are kept.
// Answers an errno value when it could not be started.
std::expected<ProgramAnswer, int> askProgram(const std::vector<std::string>& argv,
                                             const std::vector<std::string>& environment,
                                             const std::filesystem::path& folder, std::chrono::milliseconds limit,
                                             std::size_t mostOutput = 64 * 1024);

}  // namespace velmora::platform
