#pragma once

#include "core/interface/ExportFrame.hpp"

// Registers the core functions behind the exported operations of this area.
namespace velmora_core::exporting {}  // namespace velmora_core::exporting
