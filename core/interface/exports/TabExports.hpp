#pragma once

#include "core/interface/ExportFrame.hpp"
#include "core/rules/nests/NestRules.hpp"

// Registers the core functions behind the exported operations of this area.
namespace velmora_core::exporting {

VELMORA_IMPLEMENT(velmora_interface::ops::adjacent_nest, &velmora_core::nests::adjacent_nest)
VELMORA_IMPLEMENT(velmora_interface::ops::nest_after_delete, &velmora_core::nests::nest_after_delete)
VELMORA_IMPLEMENT(velmora_interface::ops::nest_name, &velmora_core::nests::nest_name)
// Nests and folders show the same figure for the same tabs.
VELMORA_IMPLEMENT(velmora_interface::ops::nest_figure, &velmora_core::nests::tabs_figure)
VELMORA_IMPLEMENT(velmora_interface::ops::folder_figure, &velmora_core::nests::tabs_figure)

}  // namespace velmora_core::exporting
