#pragma once

#include <vector>

#include "interface/types/SessionRecords.hpp"
#include "shell/base/Task.hpp"
#include "shell/storage/StorageLoads.hpp"

namespace velmora {

enum class SessionUrgency { normal, urgent };

// The session keeper's way to the store.
class SessionStoring {
 public:
  virtual ~SessionStoring() = default;

  // The saved windows. `closed` when the store did not open this launch; any other failure is
  // logged and answered as that failure, never as an empty session, so that the keeper does not
  // write over a session it could not read.
  virtual base::Task<StorageAnswer<std::vector<velmora_interface::SessionWindowRecord>>> session() = 0;
  // An urgent save (at quit) asks for the higher class; it still waits for everything queued before it.
  virtual base::Task<StorageAnswer<void>> saveSession(std::vector<velmora_interface::SessionWindowSave> windows,
                                                      SessionUrgency urgency) = 0;
  virtual base::Task<StorageAnswer<void>> clearSession() = 0;
};

}  // namespace velmora
