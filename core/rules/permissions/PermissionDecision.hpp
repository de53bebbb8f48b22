#pragma once

#include <vector>

#include "interface/types/PageRequestRecords.hpp"

namespace velmora_core::permissions {

// Whether a page's camera or microphone request is allowed at once, denied at once, or asked
// about. A remembered answer wins over one given on this page; one denied kind denies all.
velmora_interface::PermissionDecision permission_decision(
    const std::vector<velmora_interface::PermissionKind>& asked,
    const std::vector<velmora_interface::RememberedPermission>& remembered,
    const std::vector<velmora_interface::RememberedPermission>& thisPage);

}  // namespace velmora_core::permissions
