#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "interface/types/HistoryRecords.hpp"

// Which navigations are visits, the recent-pages list of the History menu, and the keep-history
// setting with its pruning times.
namespace velmora_core::history {

// The longest page title kept, in characters (Unicode scalar values).
inline constexpr std::size_t longestTitle = 1024;
// The longest address recorded as a visit, in bytes, without its fragment.
inline constexpr std::size_t longestRecordedAddress = 8192;

// A page's title as it is kept: trimmed of white space, cut to its first longestTitle characters
// and trimmed at the end again.
std::string clean_title(std::string_view title);

// A title from outside (a page's, or one read from another browser) made fit to show: without
// control characters, cleaned as a kept title is, and fitted within longestTitle characters, in a
// first-strong isolate when it holds a bidirectional control (text::fitted).
std::string fitted_title(std::string_view title);

// A page's title as the program shows it (sidebar, command bar, history): the fitted title, or
// empty when nothing visible is left of it, so that the place showing it falls back to the address.
std::string shown_title(std::string_view title);

// The address to record for a tab now showing `current`: its text before "#", for http and https
// addresses of at most 8192 bytes whose base differs from the one last recorded; else none.
std::optional<std::string> visit_url(const std::optional<std::string>& previous, std::string_view current);

// The title's words joined by single spaces, else the address without its scheme; at most 60
// characters.
std::string recent_name(std::string_view url, std::string_view title);

// At most 10 pages, newest first, with the visited address once at the front.
std::vector<velmora_interface::RecentPage> recent_after_visit(const std::vector<velmora_interface::RecentPage>& pages,
                                                              std::string_view url);

std::vector<velmora_interface::RecentPage> recent_after_title(const std::vector<velmora_interface::RecentPage>& pages,
                                                              std::string_view url, std::string_view title);

// The period a stored id names; anything unknown keeps a year.
velmora_interface::KeepHistory keep_history(std::string_view id);

std::vector<velmora_interface::KeepHistoryChoice> keep_history_choices();

// Visits before this time are pruned; saturates at the smallest time.
std::int64_t history_prune_before(std::int64_t nowMs, velmora_interface::KeepHistory keep);

// Due once a day has passed since the last prune.
bool history_prune_due(std::int64_t lastPruneMs, std::int64_t nowMs);

// Whether the new period is shorter than the old one.
bool history_keep_shortens(velmora_interface::KeepHistory from, velmora_interface::KeepHistory to);

}  // namespace velmora_core::history
