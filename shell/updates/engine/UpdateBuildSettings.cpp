#include "shell/updates/engine/UpdateBuildSettings.hpp"

// The values come from the build as definitions on this one source.
#ifndef VELMORA_BUILD_VERSION
#error "VELMORA_BUILD_VERSION is set by the build"
#endif

namespace velmora::updates {

UpdateBuildSettings UpdateBuildSettings::fromBuild() {
  return UpdateBuildSettings{
      .buildVersion = VELMORA_BUILD_VERSION,
      .displayVersion = VELMORA_DISPLAY_VERSION,
      .feedAddress = VELMORA_UPDATE_FEED,
      .publicKey = updateKeyFromBase64(VELMORA_UPDATE_KEY),
  };
}

}  // namespace velmora::updates
