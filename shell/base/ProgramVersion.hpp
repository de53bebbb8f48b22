#pragma once

#include <string>
#include <string_view>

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

// What `velmora --version` prints for the build version `build`, a line of its own. The updater
// asks a new version's program for it before that version goes in use.
inline std::string versionLine(std::string_view build) { return "Velmora " + std::string(build); }

}  // namespace velmora::base
