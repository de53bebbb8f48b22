#pragma once

#include <optional>
#include <string>

#include "shell/base/ProgramVersion.hpp"
#include "shell/updates/engine/UpdateSignature.hpp"

namespace velmora::updates {

// What the build decides about updating: the running versions, the feed's address and the public
// key updates are checked with. The program takes the feed and the key only from the build (CMake
// cache variables VELMORA_UPDATE_FEED and VELMORA_UPDATE_KEY), never from the settings file or the
// environment; the versions are the program's own.
struct UpdateBuildSettings {
  std::string buildVersion;
  std::string displayVersion;
  std::string feedAddress;
  // None when the build has no key, or a key that is not 32 bytes of base64: no updates then.
  std::optional<UpdateKey> publicKey;

  static UpdateBuildSettings fromBuild(const base::ProgramVersion& version);
};

}  // namespace velmora::updates
