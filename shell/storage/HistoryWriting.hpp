#pragma once

#include <optional>
#include <string>

#include "shell/storage/StorageTime.hpp"

namespace velmora {

// The history recorder's way to the store: queued writes that return at once. A failure is
// logged; a closed store drops them silently.
class HistoryWriting {
 public:
  virtual ~HistoryWriting() = default;

  virtual void recordVisit(std::string url, StorageDate visited, std::optional<std::string> nestId) = 0;
  virtual void setTitle(std::string url, std::string title) = 0;
};

}  // namespace velmora
