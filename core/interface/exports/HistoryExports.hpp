/*
 * Binds the operations on visits, shown titles and how long history is kept to their rule
 * functions, which runOperation then finds by operation type.
 */
#pragma once

#include "core/interface/ExportFrame.hpp"
#include "core/rules/history/HistoryRules.hpp"

// Registers the core functions behind the exported operations of this area.
namespace velmora_core::exporting {

// An operation can be registered once only, as a second specialisation would not compile. The
// function's return value must convert to the operation's Result, or, where a separate Error is
// declared, be an expected-like outcome that runDecoded can test.
VELMORA_IMPLEMENT(velmora_interface::ops::history_visit_url, &history::visit_url)
VELMORA_IMPLEMENT(velmora_interface::ops::history_recent_name, &history::recent_name)
VELMORA_IMPLEMENT(velmora_interface::ops::history_recent_after_visit, &history::recent_after_visit)
VELMORA_IMPLEMENT(velmora_interface::ops::history_recent_after_title, &history::recent_after_title)
VELMORA_IMPLEMENT(velmora_interface::ops::shown_title, &history::shown_title)
VELMORA_IMPLEMENT(velmora_interface::ops::keep_history, &history::keep_history)
VELMORA_IMPLEMENT(velmora_interface::ops::keep_history_choices, &history::keep_history_choices)
VELMORA_IMPLEMENT(velmora_interface::ops::history_keep_shortens, &history::history_keep_shortens)
VELMORA_IMPLEMENT(velmora_interface::ops::history_prune_before, &history::history_prune_before)
VELMORA_IMPLEMENT(velmora_interface::ops::history_prune_due, &history::history_prune_due)

}  // namespace velmora_core::exporting
