#pragma once

#include <optional>
#include <string>

#include "shell/updates/engine/UpdateSignature.hpp"

namespace velmora::updates {

// What the build decides about updating: the running versions, the feed's address and the public
// key updates are checked with. The program takes them only from the build (CMake cache variables
// VELMORA_BUILD_VERSION, VELMORA_DISPLAY_VERSION, VELMORA_UPDATE_FEED and VELMORA_UPDATE_KEY),
// never from the settings file or the environment.
struct UpdateBuildSettings {
  std::string buildVersion;
  std::string displayVersion;
  std::string feedAddress;
  // None when the build has no key, or a key that is not 32 bytes of base64: no updates then.
  std::optional<UpdateKey> publicKey;

  static UpdateBuildSettings fromBuild();
};

}  // namespace velmora::updates
