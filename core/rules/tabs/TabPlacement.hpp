#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "interface/types/TabRecords.hpp"

// Where tabs go and which tab is active as a window's lists change.
namespace velmora_core::tabs {

// Where a tab opened from `opener` goes: behind the run of tabs the opener opened before it, or at the
// top of the list when the opener is a pinned copy; none when the opener is in no list.
enum class OpenerKind { listed, pinned };
std::optional<velmora_interface::TabPlace> opened_tab_place(const std::vector<velmora_interface::ListEntry>& entries,
                                                            const std::vector<velmora_interface::OpenedTab>& openedBy,
                                                            std::uint64_t opener, OpenerKind kind);

// The tab to make active when `closing` closes.
std::optional<std::uint64_t> tab_after_close(const std::vector<std::uint64_t>& pinned,
                                             const std::vector<std::uint64_t>& tabs,
                                             const std::optional<std::uint64_t>& active, std::uint64_t closing,
                                             const std::optional<std::uint64_t>& returningTo);

// Whether `tab` may rest now and the active tab afterwards; none when it may not.
std::optional<velmora_interface::RestOutcome> rest_outcome(const std::vector<velmora_interface::TabRestEntry>& pinned,
                                                           const std::vector<velmora_interface::TabRestEntry>& tabs,
                                                           const std::optional<std::uint64_t>& active,
                                                           std::uint64_t tab);

// The top-level tabs that "Close other tabs" closes.
std::vector<std::uint64_t> tabs_to_close_others(const std::vector<velmora_interface::ListEntry>& entries,
                                                std::uint64_t keep);

// The tab the next-tab and previous-tab commands go to, wrapping around.
std::optional<std::uint64_t> adjacent_tab(const std::vector<std::uint64_t>& tabs,
                                          const std::optional<std::uint64_t>& active, velmora_interface::TabStep step);

}  // namespace velmora_core::tabs
