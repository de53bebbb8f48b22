#pragma once

#include "core/interface/ExportFrame.hpp"
#include "core/rules/sessions/SessionRestore.hpp"

// Registers the core functions behind the exported operations of this area.
namespace velmora_core::exporting {

VELMORA_IMPLEMENT(velmora_interface::ops::restore_session, &velmora_core::sessions::restore_session)
VELMORA_IMPLEMENT(velmora_interface::ops::reopen_place, &velmora_core::sessions::reopen_place)

}  // namespace velmora_core::exporting
