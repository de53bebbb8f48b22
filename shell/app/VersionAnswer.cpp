/*
 * Answers only the exact call with one argument, "--version"; the core check comes first, so a
 * mismatch prints no version.
 */
#include "shell/app/VersionAnswer.hpp"

#include <cstdio>
#include <string_view>

#include "shell/base/ProgramVersion.hpp"
#include "shell/interface/CoreInterfaceCheck.hpp"

namespace velmora {

std::optional<int> answerVersionIfAsked(int argc, char* argv[]) {
  if (argc != 2 || std::string_view(argv[1]) != "--version") return std::nullopt;
  if (checkCoreInterface(linkedCoreProbe()) != CoreCompatibility::compatible) {
    std::fputs("velmora: the core library beside the program is not the one it was built with\n", stderr);
    return 1;
  }
  const bool written = std::puts(base::versionLine(base::ProgramVersion::ofBuild().build).c_str()) >= 0;
  // Output to a file or pipe is buffered, so a failed write may show only at the flush.
  return written && std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace velmora
