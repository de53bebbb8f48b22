#pragma once

#include <cstdint>
#include <vector>

#include "interface/types/SessionRecords.hpp"

namespace velmora::sessions {

// The record kept for a closed window: every field copied; a state write `set` gives its bytes,
// `keep` and `clear` give none.
velmora_interface::SessionWindowRecord sessionWindowRecord(const velmora_interface::SessionWindowSave& save);

// The records with every page state write replaced by `keep`: what two writes are compared by.
std::vector<velmora_interface::SessionWindowSave> withStatesKept(
    std::vector<velmora_interface::SessionWindowSave> records);

// Whether any tab or pinned copy of the records sets or clears its page state.
bool writesAnyState(const std::vector<velmora_interface::SessionWindowSave>& records);

// The figures a session write logs.
struct SessionFigures {
  std::int64_t windows = 0;
  // Tab records and pinned-copy records together.
  std::int64_t tabs = 0;
  // Records whose state write is `set`.
  std::int64_t states = 0;
  // An estimate of the bytes written.
  std::int64_t bytes = 0;
  friend bool operator==(const SessionFigures&, const SessionFigures&) = default;
};
SessionFigures sessionFigures(const std::vector<velmora_interface::SessionWindowSave>& records);

// The tabs a restore brings back: every pinned copy, every loose tab and every folder's tabs.
std::int64_t restoredTabCount(const std::vector<velmora_interface::RestoredWindow>& windows);

}  // namespace velmora::sessions
