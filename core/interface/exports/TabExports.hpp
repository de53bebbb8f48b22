/*
 * Binds the operations on nests, folders, tabs, pinned copies and drop places to their core rules.
 * All but one are plain function addresses; opened_tab_place uses a lambda because its last
 * argument changes type. No state is held here: the lambda gets the entries, the opened tabs and
 * the opener with the call.
 */
#pragma once

#include "core/interface/ExportFrame.hpp"
#include "core/rules/drag/DropPlaces.hpp"
#include "core/rules/folders/FolderRules.hpp"
#include "core/rules/nests/NestRules.hpp"
#include "core/rules/pinned/PinnedCopies.hpp"
#include "core/rules/tabs/TabPlacement.hpp"

// Registers the core functions behind the exported operations of this area.
namespace velmora_core::exporting {

// Bound by address, so overloading one of these functions would make the name ambiguous unless the
// binding's type picks one overload.
VELMORA_IMPLEMENT(velmora_interface::ops::adjacent_nest, &velmora_core::nests::adjacent_nest)
VELMORA_IMPLEMENT(velmora_interface::ops::nest_after_delete, &velmora_core::nests::nest_after_delete)
VELMORA_IMPLEMENT(velmora_interface::ops::nest_name, &velmora_core::nests::nest_name)
// Nests and folders show the same figure for the same tabs.
VELMORA_IMPLEMENT(velmora_interface::ops::nest_figure, &velmora_core::nests::tabs_figure)
VELMORA_IMPLEMENT(velmora_interface::ops::folder_figure, &velmora_core::nests::tabs_figure)

VELMORA_IMPLEMENT(velmora_interface::ops::shown_rows, &velmora_core::folders::shown_rows)
VELMORA_IMPLEMENT(velmora_interface::ops::shown_tabs, &velmora_core::folders::shown_tabs)
VELMORA_IMPLEMENT(velmora_interface::ops::folder_name, &velmora_core::folders::folder_name)

VELMORA_IMPLEMENT(velmora_interface::ops::adjacent_tab, &velmora_core::tabs::adjacent_tab)
VELMORA_IMPLEMENT(velmora_interface::ops::tab_after_close, &velmora_core::tabs::tab_after_close)
VELMORA_IMPLEMENT(velmora_interface::ops::rest_outcome, &velmora_core::tabs::rest_outcome)
VELMORA_IMPLEMENT(velmora_interface::ops::opened_tab_place,
                  [](const std::vector<velmora_interface::ListEntry>& entries,
                     const std::vector<velmora_interface::OpenedTab>& openedBy, std::uint64_t opener, bool fromPinned) {
                    using velmora_core::tabs::OpenerKind;
                    // fromPinned travels as a bool and is turned into the enum the rule takes:
                    // true gives OpenerKind::pinned, false gives OpenerKind::listed. The lists and
                    // the opener's number go on unchanged.
                    return velmora_core::tabs::opened_tab_place(entries, openedBy, opener,
                                                                fromPinned ? OpenerKind::pinned : OpenerKind::listed);
                  })
VELMORA_IMPLEMENT(velmora_interface::ops::tabs_to_close_others, &velmora_core::tabs::tabs_to_close_others)

VELMORA_IMPLEMENT(velmora_interface::ops::sync_copies, &velmora_core::pinned::sync_copies)
VELMORA_IMPLEMENT(velmora_interface::ops::drop_places, &velmora_core::drag::drop_places)

}  // namespace velmora_core::exporting
