#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "fuzz/ImportFuzzTargets.hpp"

// Replays the kept fuzz corpus (seeds and every input the fuzzers found, crashes included) through
// the same checks the fuzz targets run, so what was fixed stays fixed.
namespace {

const std::filesystem::path corpus = VELMORA_FUZZ_CORPUS;

std::size_t replay(const std::string& target, void (*run)(std::string_view)) {
  std::size_t count = 0;
  const auto folder = corpus / target;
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

}  // namespace

TEST(FuzzCorpus, EveryKeptInputPassesItsTarget) {
  const struct {
    const char* target;
    void (*run)(std::string_view);
  } targets[] = {
      {"sidebar_file", velmora_fuzz::sidebar_file},
      {"chrome", velmora_fuzz::chrome},
      {"arc", velmora_fuzz::arc},
      {"zip", velmora_fuzz::zip},
      {"safari", velmora_fuzz::safari},
  };
  for (const auto& t : targets) EXPECT_GT(replay(t.target, t.run), 0u) << t.target;
}
