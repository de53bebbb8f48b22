#pragma once

#include <optional>
#include <string>
#include <vector>

#include "shell/base/Task.hpp"
#include "shell/storage/CommandBarPage.hpp"

namespace velmora::storage {

// The command bar's history rows. Called on the main thread. Each answers at most 4 pages, an
// empty list after a failure, or nothing when a newer read started before this one reached the
// store (the caller then drops it).
class CommandBarHistory {
 public:
  virtual ~CommandBarHistory() = default;

  virtual base::Task<std::optional<std::vector<CommandBarPage>>> commandBarHistory(
      std::string words, std::vector<std::string> leaveOut) = 0;
  // History of the address's site; `url` is the address's absolute text.
  virtual base::Task<std::optional<std::vector<CommandBarPage>>> siteHistory(std::string url) = 0;
};

}  // namespace velmora::storage
