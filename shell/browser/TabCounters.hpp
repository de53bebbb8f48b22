#pragma once

#include <cstdint>

namespace velmora::browser {

using TabId = std::uint64_t;
using FolderId = std::uint64_t;

// The run's counters for tab ids, front stamps and folder ids, shared by every window: the
// application makes one and hands it to each window model. Ids start at 1 and never repeat.
class TabCounters {
 public:
  TabId nextTabId() { return ++tabs_; }
  // Larger stamps mean the tab was in front more recently.
  std::uint64_t nextFront() { return ++front_; }
  FolderId nextFolderId() { return ++folders_; }

 private:
  std::uint64_t tabs_ = 0;
  std::uint64_t front_ = 0;
  std::uint64_t folders_ = 0;
};

}  // namespace velmora::browser
