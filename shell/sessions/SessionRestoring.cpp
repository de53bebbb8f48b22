/*
 * Supplies the core's restore operation as a function value, so that its holder depends on the
 * signature alone. An error in the answer is passed on as text.
 */
#include "shell/sessions/SessionRestoring.hpp"

#include "interface/abi/CoreAbi.hpp"
#include "shell/interface/CoreCall.hpp"

namespace velmora::sessions {

namespace vi = velmora_interface;

SessionRestoring coreSessionRestoring() {
  return [](const std::vector<vi::SessionWindowRecord>& windows, const std::vector<std::string>& nestIds,
            const std::optional<std::string>& lastNest, const std::vector<vi::PinnedTabRecord>& pinned)
             -> std::expected<std::vector<vi::RestoredWindow>, std::string> {
    auto answer = callOperationAnswering<vi::ops::restore_session>(&vi::velmora_core_call_restore_session, windows,
                                                                   nestIds, lastNest, pinned);
    if (!answer) return std::unexpected(describeCallError(answer.error()));
    // The answer is a local about to end, so its windows are moved out rather than copied.
    return std::move(*answer);
  };
}

}  // namespace velmora::sessions
