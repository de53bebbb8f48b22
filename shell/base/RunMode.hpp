#pragma once

#include <cstdint>

namespace velmora::base {

// Whether a test host runs the program: the store then lives in memory, content blocking starts
// off, no updater is made and the first-run setup never runs.
enum class RunMode : std::uint8_t { normal, testHost };

// `testHost` when the environment variable VELMORA_TEST_HOST holds any non-empty value.
RunMode runModeFromEnvironment();

}  // namespace velmora::base
