#pragma once

#include <string>

#include "core/interface/ExportFrame.hpp"

namespace velmora_core::exporting {

// The core's version text, logged by the shell at launch.
inline std::string coreVersion() { return "0.1.0"; }

VELMORA_IMPLEMENT(velmora_interface::ops::core_version, &coreVersion)

}  // namespace velmora_core::exporting
