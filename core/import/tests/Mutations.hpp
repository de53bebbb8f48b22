#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>

namespace velmora_test {

// Small changes of a seed, each one to three bytes replaced, inserted or removed from the given
// alphabet, handed to `check` one after another; stops at the first fatal failure. The same
// random seed gives the same inputs on every run.
template <class Check>
void mutate(const std::string& seed, std::string_view alphabet, unsigned rounds, std::uint32_t randomSeed,
            Check check) {
  std::mt19937 random(randomSeed);
  for (unsigned round = 0; round < rounds; ++round) {
    std::string input = seed;
    const int changes = 1 + static_cast<int>(random() % 3);
    for (int c = 0; c < changes && !input.empty(); ++c) {
      const std::size_t at = random() % input.size();
      const char byte = alphabet[random() % alphabet.size()];
      switch (random() % 3) {
        case 0:
          input[at] = byte;
          break;
        case 1:
          input.insert(input.begin() + static_cast<std::ptrdiff_t>(at), byte);
          break;
        default:
          input.erase(at, 1 + random() % 4);
          break;
      }
    }
    check(input);
    if (::testing::Test::HasFatalFailure()) return;
  }
}

}  // namespace velmora_test
