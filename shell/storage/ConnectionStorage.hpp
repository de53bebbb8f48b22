#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "interface/types/ConnectionRecords.hpp"
#include "shell/base/Task.hpp"
#include "shell/storage/StorageLoads.hpp"
#include "shell/storage/StorageTime.hpp"

namespace velmora {

// The traffic log's way to the store.
class ConnectionStorage {
 public:
  virtual ~ConnectionStorage() = default;

  // The new row's identifier; `unknownConnection` for a kind outside the inventory or a host that
  // is not bare.
  virtual base::Task<StorageAnswer<std::int64_t>> connectionStarted(std::string kind, std::string host,
                                                                    StorageDate started) = 0;
  // A queued write; a failure, and a closed store, are logged.
  virtual void connectionEnded(std::int64_t id, velmora_interface::ConnectionOutcome outcome,
                               std::optional<std::int64_t> sent, std::optional<std::int64_t> received,
                               StorageDate ended) = 0;
  // The rows started at or after the date, newest first, at most 2000.
  virtual base::Task<StorageAnswer<velmora_interface::ConnectionList>> connections(StorageDate since) = 0;
};

}  // namespace velmora
