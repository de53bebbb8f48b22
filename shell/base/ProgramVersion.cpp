#include "shell/base/ProgramVersion.hpp"

// The values come from the build as definitions on this one source.
#ifndef VELMORA_BUILD_VERSION
#error "VELMORA_BUILD_VERSION is set by the build"
#endif

namespace velmora::base {

ProgramVersion ProgramVersion::ofBuild() {
  return ProgramVersion{.build = VELMORA_BUILD_VERSION, .display = VELMORA_DISPLAY_VERSION};
}

}  // namespace velmora::base
