#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "interface/types/SessionRecords.hpp"
#include "interface/types/StoreRecords.hpp"
#include "interface/types/TabRecords.hpp"

// Rebuilding windows from the saved session, and where a reopened tab goes back.
namespace velmora_core::sessions {

// One window per saved window (none at all when no Nest exists): the Nest to show, the pinned copies
// to make and, per Nest, its entries in sidebar order with the tab to make active. The saved records
// move into the result.
std::vector<velmora_interface::RestoredWindow> restore_session(
    std::vector<velmora_interface::SessionWindowRecord> windows, const std::vector<std::string>& nestIds,
    const std::optional<std::string>& lastNest, const std::vector<velmora_interface::PinnedTabRecord>& pinned);

// The list of one Nest of one window, or none when the Nest has nothing there.
std::optional<velmora_interface::RestoredList> restored_list(
    const velmora_interface::SessionWindowRecord& window, std::string_view nest,
    const std::vector<velmora_interface::RestoredCopy>& copies);

// Where a closed tab goes back, clamped to the list, folder and pinned list as they are now.
velmora_interface::ReopenPlace reopen_place(const std::vector<velmora_interface::ListEntry>& entries,
                                            const std::optional<std::uint64_t>& folder, std::uint32_t entryIndex,
                                            std::uint32_t folderIndex, const std::optional<std::uint32_t>& pinnedIndex,
                                            std::uint32_t pinnedCount);

}  // namespace velmora_core::sessions
