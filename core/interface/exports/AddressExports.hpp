/*
 * Fills in one Implementation specialisation per operation, each holding its rule function as a
 * compile-time constant. Nothing runs from here: OperationEntries.cpp gets these through
 * AllExports.hpp, and runOperation picks the function by operation type when an entry is called.
 * The specialisations have to come before the generated entries, because an operation still on the
 * primary template has built set to false and stops the build.
 */
#pragma once

#include "core/interface/ExportFrame.hpp"
#include "core/rules/address/DisplayAddress.hpp"
#include "core/rules/address/ResolveAddress.hpp"
#include "core/rules/command_bar/CommandText.hpp"
#include "core/rules/command_bar/Ranking.hpp"
#include "core/rules/command_bar/SearchEngines.hpp"
#include "core/rules/command_bar/Site.hpp"
#include "core/rules/find/FindLabel.hpp"
#include "core/rules/links/LinkRules.hpp"
#include "core/rules/load_error/ErrorPages.hpp"

// Registers the core functions behind the exported operations of this area: addresses, search
// engines, the command bar's ranking, the find label, links and load-error pages.
namespace velmora_core::exporting {

// The constant is declared auto, so the name must stand for a single function; an overloaded one
// needs a lambda around the call. A top-level string argument arrives as a TextArgument, which
// converts to a string_view or a string. A view points into the argument buffer, which is freed
// when the entry ends, so a function must not keep it.
VELMORA_IMPLEMENT(velmora_interface::ops::resolve_address, &velmora_core::address::resolve_address)
VELMORA_IMPLEMENT(velmora_interface::ops::display_address, &velmora_core::address::display_address)
VELMORA_IMPLEMENT(velmora_interface::ops::search_engine, &velmora_core::command_bar::search_engine)
VELMORA_IMPLEMENT(velmora_interface::ops::search_engines, &velmora_core::command_bar::search_engines)
VELMORA_IMPLEMENT(velmora_interface::ops::command_text, &velmora_core::command_bar::command_text)
VELMORA_IMPLEMENT(velmora_interface::ops::search_tabs, &velmora_core::command_bar::search_tabs)
VELMORA_IMPLEMENT(velmora_interface::ops::search_actions, &velmora_core::command_bar::search_actions)
VELMORA_IMPLEMENT(velmora_interface::ops::command_bar_has_site, &velmora_core::command_bar::command_bar_has_site)
VELMORA_IMPLEMENT(velmora_interface::ops::find_label, &velmora_core::find::find_label)
VELMORA_IMPLEMENT(velmora_interface::ops::find_count_limit, &velmora_core::find::find_count_limit)
VELMORA_IMPLEMENT(velmora_interface::ops::link_opening, &velmora_core::links::link_opening)
VELMORA_IMPLEMENT(velmora_interface::ops::link_target, &velmora_core::links::link_target)
VELMORA_IMPLEMENT(velmora_interface::ops::app_link, &velmora_core::links::app_link)
VELMORA_IMPLEMENT(velmora_interface::ops::app_link_words, &velmora_core::links::app_link_words)
VELMORA_IMPLEMENT(velmora_interface::ops::incoming_link, &velmora_core::links::incoming_link)
VELMORA_IMPLEMENT(velmora_interface::ops::default_browser_line, &velmora_core::links::default_browser_line)
VELMORA_IMPLEMENT(velmora_interface::ops::error_page, &velmora_core::load_error::error_page)
VELMORA_IMPLEMENT(velmora_interface::ops::stopped_page, &velmora_core::load_error::stopped_page)

}  // namespace velmora_core::exporting
