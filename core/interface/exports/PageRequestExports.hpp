#pragma once

#include "core/interface/ExportFrame.hpp"
#include "core/rules/permissions/PermissionDecision.hpp"
#include "core/rules/permissions/SiteKey.hpp"

// Registers the core functions behind the exported operations of this area.
namespace velmora_core::exporting {

VELMORA_IMPLEMENT(velmora_interface::ops::site_key, &permissions::site_key)
VELMORA_IMPLEMENT(velmora_interface::ops::permission_decision, &permissions::permission_decision)

}  // namespace velmora_core::exporting
