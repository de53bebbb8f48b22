/*
 * Plays the connection store for tests: it notes each call, makes starts and reads wait at a gate
 * if one is set, then answers with the set failure or a success. The gate is passed before the
 * failure or the list is looked at, so a test can still change the answer while a call waits. Ends
 * are only noted and never alter `list`, so a read returns just what the test put there.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "shell/base/Completion.hpp"
#include "shell/storage/ConnectionStorage.hpp"

namespace velmora::connections::testing {

namespace vi = velmora_interface;

// A connection store that answers what the test sets, optionally only once a gate opens.
class FakeConnectionStorage final : public ConnectionStorage {
 public:
  struct Ended {
    std::int64_t id;
    vi::ConnectionOutcome outcome;
    std::optional<std::int64_t> sent;
    std::optional<std::int64_t> received;
    friend bool operator==(const Ended&, const Ended&) = default;
  };

  base::Task<StorageAnswer<std::int64_t>> connectionStarted(std::string kind, std::string host, StorageDate) override {
    started.push_back(kind + " " + host);
    if (startGate) co_await *startGate;
    if (startFailure) co_return std::unexpected(*startFailure);
    // Ids count up from 1, and a failed start uses none.
    co_return ++lastRow;
  }
  void connectionEnded(std::int64_t id, vi::ConnectionOutcome outcome, std::optional<std::int64_t> sent,
                       std::optional<std::int64_t> received, StorageDate) override {
    ended.push_back({id, outcome, sent, received});
  }
  base::Task<StorageAnswer<vi::ConnectionList>> connections(StorageDate) override {
    ++reads;
    if (readGate) co_await *readGate;
    if (readFailure) co_return std::unexpected(*readFailure);
    co_return list;
  }

  std::vector<std::string> started;
  std::vector<Ended> ended;
  int reads = 0;
  std::int64_t lastRow = 0;
  std::optional<StorageFailure> startFailure;
  std::optional<StorageFailure> readFailure;
  std::optional<base::Completion> startGate;
  std::optional<base::Completion> readGate;
  vi::ConnectionList list;
};

}  // namespace velmora::connections::testing
