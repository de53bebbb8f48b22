/*
 * Binds the site data operations to the functions of the site_data namespace by address. Nothing
 * is converted on the way, so each function's signature is what the operation has to match, and a
 * change to one calls for a change to the other.
 */
#pragma once

#include "core/interface/ExportFrame.hpp"
#include "core/rules/site_data/SiteData.hpp"

// Registers the core functions behind the exported operations of this area.
namespace velmora_core::exporting {

VELMORA_IMPLEMENT(velmora_interface::ops::site_data_words, &site_data::site_data_words)
VELMORA_IMPLEMENT(velmora_interface::ops::site_data_counting, &site_data::site_data_counting)
VELMORA_IMPLEMENT(velmora_interface::ops::site_data_groups, &site_data::site_data_groups)
VELMORA_IMPLEMENT(velmora_interface::ops::site_data_no_match, &site_data::site_data_no_match)
VELMORA_IMPLEMENT(velmora_interface::ops::site_data_remove_all, &site_data::site_data_remove_all)
VELMORA_IMPLEMENT(velmora_interface::ops::site_data_site_count, &site_data::site_data_site_count)
VELMORA_IMPLEMENT(velmora_interface::ops::site_data_summary, &site_data::site_data_summary)

}  // namespace velmora_core::exporting
