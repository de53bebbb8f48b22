#pragma once

#include "core/interface/ExportFrame.hpp"
#include "core/rules/address/DisplayAddress.hpp"
#include "core/rules/address/ResolveAddress.hpp"
#include "core/rules/command_bar/CommandText.hpp"
#include "core/rules/command_bar/Ranking.hpp"
#include "core/rules/command_bar/SearchEngines.hpp"
#include "core/rules/command_bar/Site.hpp"

// Registers the core functions behind the exported operations of this area: addresses, search
// engines, the command bar's ranking, the find label, links and load-error pages.
namespace velmora_core::exporting {

VELMORA_IMPLEMENT(velmora_interface::ops::resolve_address, &velmora_core::address::resolve_address)
VELMORA_IMPLEMENT(velmora_interface::ops::display_address, &velmora_core::address::display_address)
VELMORA_IMPLEMENT(velmora_interface::ops::search_engine, &velmora_core::command_bar::search_engine)
VELMORA_IMPLEMENT(velmora_interface::ops::search_engines, &velmora_core::command_bar::search_engines)
VELMORA_IMPLEMENT(velmora_interface::ops::command_text, &velmora_core::command_bar::command_text)
VELMORA_IMPLEMENT(velmora_interface::ops::search_tabs, &velmora_core::command_bar::search_tabs)
VELMORA_IMPLEMENT(velmora_interface::ops::search_actions, &velmora_core::command_bar::search_actions)
VELMORA_IMPLEMENT(velmora_interface::ops::command_bar_has_site, &velmora_core::command_bar::command_bar_has_site)

}  // namespace velmora_core::exporting
