#pragma once

#include <string>

namespace velmora::base {

// The running program's version. It comes from the build, is read in one place, and the run hands
// it to everything that shows or compares it (About, the Updates card, the updater, feedback), so
// they never disagree.
struct ProgramVersion {
  // Dotted numbers that updates are compared with ("0.2.0").
  std::string build;
  // The version as the user reads it.
  std::string display;

  // The version this program was built as.
  static ProgramVersion ofBuild();

  friend bool operator==(const ProgramVersion&, const ProgramVersion&) = default;
};

}  // namespace velmora::base
