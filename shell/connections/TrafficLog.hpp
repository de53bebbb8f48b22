#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "interface/types/ConnectionRecords.hpp"
#include "shell/base/Clock.hpp"
#include "shell/base/Observable.hpp"
#include "shell/base/Task.hpp"
#include "shell/connections/ConnectionID.hpp"
#include "shell/storage/ConnectionStorage.hpp"

namespace velmora::connections {

// Whether a log holds real connections or samples for looking at the Connections window.
enum class LogContents : std::uint8_t { real, samples };

// The log of the network connections Velmora itself makes (the update check and download), as
// opposed to the pages it shows. Every start and end goes through the storage gateway into the
// store, so the log outlasts the launch; a connection the store cannot take is kept in memory for
// this launch. While the Connections window is open the log also holds the stored connections of
// the last 30 days (`stored`), and starts and ends made meanwhile are merged into that list, also
// while it is being read. One log per run, main thread only.
class TrafficLog {
 public:
  using Record = velmora_interface::ConnectionRecord;
  using Kind = velmora_interface::ConnectionKind;

  TrafficLog(ConnectionStorage& storage, std::vector<Kind> inventory, std::vector<Record> unsaved, LogContents contents,
             const base::Clock& clock);
  TrafficLog(const TrafficLog&) = delete;
  TrafficLog& operator=(const TrafficLog&) = delete;

  // The stored records (none while not loaded) followed by this launch's in-memory ones, latest
  // start first; equal starts by id, the larger first. Registers the running tracker for both.
  std::vector<Record> records() const;
  // The inventory's entry for a kind id.
  std::optional<Kind> kind(std::string_view id) const;

  // Reads the stored connections of the last 30 days into `stored`. Only the answer of the newest
  // load is applied; starts and ends made while it reads are merged once it answers.
  base::Task<void> load();
  // Forgets the stored list; a read in flight is dropped when it answers.
  void unload();

  // Records the start of a connection of an inventory kind to a host. Never fails: a kind or host
  // the store refuses, or a store that fails or is closed, gives an in-memory record.
  base::Task<ConnectionID> start(std::string kind, std::string host);
  // Records the end of a running connection; an id that is not running is ignored.
  void end(ConnectionID id, velmora_interface::ConnectionOutcome outcome, std::optional<std::int64_t> sent,
           std::optional<std::int64_t> received);

  const std::vector<Kind>& inventory() const { return inventory_; }
  bool isSample() const { return contents_ == LogContents::samples; }
  const base::Observable<std::optional<std::vector<Record>>>& stored() const { return stored_; }
  const base::Observable<std::vector<Record>>& unsaved() const { return unsaved_; }
  const base::Observable<bool>& olderLeftOut() const { return olderLeftOut_; }
  const base::Observable<bool>& isUnreadable() const { return isUnreadable_; }
  // Whether a connection is running (started and not yet ended).
  bool isRunning(ConnectionID id) const { return running_.contains(id); }

 private:
  ConnectionID keepInMemory(const std::string& kind, const std::string& host, std::int64_t startedMs);
  void merge(Record record);
  std::int64_t nowMs() const { return clock_.wallMilliseconds(); }

  std::vector<Kind> inventory_;
  LogContents contents_;
  base::Observable<std::optional<std::vector<Record>>> stored_;
  base::Observable<std::vector<Record>> unsaved_;
  base::Observable<bool> olderLeftOut_{false};
  base::Observable<bool> isUnreadable_{false};
  ConnectionStorage& storage_;
  const base::Clock& clock_;
  std::unordered_map<ConnectionID, std::string> running_;
  std::int64_t lastUnsavedID_ = 0;
  std::optional<std::vector<Record>> changedDuringRead_;
  std::int64_t serial_ = 0;
};

}  // namespace velmora::connections
