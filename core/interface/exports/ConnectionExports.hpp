#pragma once

#include "core/interface/ExportFrame.hpp"
#include "core/rules/connections/Connections.hpp"

// Registers the core functions behind the exported operations of this area.
namespace velmora_core::exporting {

VELMORA_IMPLEMENT(velmora_interface::ops::connection_inventory, &connections::inventory)
VELMORA_IMPLEMENT(velmora_interface::ops::connection_row_words, &connections::row_words)
VELMORA_IMPLEMENT(velmora_interface::ops::connection_bare_host,
                  [](std::string_view text) { return connections::bare_host(text); })
VELMORA_IMPLEMENT(velmora_interface::ops::connections_prune_before, &connections::connections_prune_before)

}  // namespace velmora_core::exporting
