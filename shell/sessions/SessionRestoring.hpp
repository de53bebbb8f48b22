#pragma once

#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "interface/types/SessionRecords.hpp"
#include "interface/types/StoreRecords.hpp"

namespace velmora::sessions {

// The core's session restore: the windows to open from stored windows, given the Nest ids in list
// order, the Nest a new window shows and the pinned tabs. A failure answers its description.
using SessionRestoring = std::function<std::expected<std::vector<velmora_interface::RestoredWindow>, std::string>(
    const std::vector<velmora_interface::SessionWindowRecord>& windows, const std::vector<std::string>& nestIds,
    const std::optional<std::string>& lastNest, const std::vector<velmora_interface::PinnedTabRecord>& pinned)>;

// The core's own restore. Unlike the plain wrapper, a failed call comes back as a failure: a
// session that cannot be restored must not stop every launch.
SessionRestoring coreSessionRestoring();

}  // namespace velmora::sessions
