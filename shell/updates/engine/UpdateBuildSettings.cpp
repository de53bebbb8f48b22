#include "shell/updates/engine/UpdateBuildSettings.hpp"

// The values come from the build as definitions on this one source.
#ifndef VELMORA_UPDATE_FEED
#error "VELMORA_UPDATE_FEED is set by the build"
#endif

namespace velmora::updates {

UpdateBuildSettings UpdateBuildSettings::fromBuild(const base::ProgramVersion& version) {
  return UpdateBuildSettings{
      .buildVersion = version.build,
      .displayVersion = version.display,
      .feedAddress = VELMORA_UPDATE_FEED,
      .publicKey = updateKeyFromBase64(VELMORA_UPDATE_KEY),
  };
}

}  // namespace velmora::updates
