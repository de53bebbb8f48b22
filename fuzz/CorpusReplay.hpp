#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "tests/support/TestFolders.hpp"

// Replays the kept fuzz corpus of one target (seeds and every input the fuzzer found, crashes
// included) through the same checks the target runs, so what was fixed stays fixed.
namespace velmora_fuzz {

inline std::size_t replay_corpus(const std::string& target, void (*run)(std::string_view)) {
  const auto folder = velmora::testsupport::sourceFolder() / "fuzz/corpus" / target;
  std::size_t count = 0;
  if (!std::filesystem::exists(folder)) return 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    SCOPED_TRACE(entry.path().string());
    run(bytes);
    ++count;
  }
  return count;
}

}  // namespace velmora_fuzz
