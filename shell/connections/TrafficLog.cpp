/*
 * Keeps a record of each connection from its start to its end and picks where it lives: in the
 * store when the store gives it a row id, otherwise in a list in memory under a negative id.
 * start() notes the id as running and end() takes it out again. Changes to stored connections also
 * pass through merge(), which updates the loaded list, queues them while load() waits for its
 * answer, or drops them when nothing is loaded. `serial_` ties a read to the latest load() or
 * unload(), so a late answer can't bring back an old list.
 */
#include "shell/connections/TrafficLog.hpp"

#include <algorithm>
#include <utility>

#include "shell/base/Log.hpp"
#include "shell/interface/CoreOperations.hpp"
#include "shell/storage/StorageTime.hpp"

namespace velmora::connections {
namespace {

namespace vi = velmora_interface;
using Record = TrafficLog::Record;

bool stillOpen(const vi::ConnectionState& state) {
  return !std::holds_alternative<vi::ConnectionState::Ended>(state.value);
}

void applyEnd(Record& record, std::int64_t endedMs, const vi::ConnectionOutcome& outcome,
              std::optional<std::int64_t> sent, std::optional<std::int64_t> received) {
  record.endedMs = endedMs;
  record.state = vi::ConnectionState{vi::ConnectionState::Ended{outcome}};
  record.sent = sent;
  record.received = received;
}

std::string outcomeText(const vi::ConnectionOutcome& outcome) {
  if (const auto* done = std::get_if<vi::ConnectionOutcome::Done>(&outcome.value))
    return done->status ? fmt::format("done {}", *done->status) : std::string("done");
  if (const auto* failed = std::get_if<vi::ConnectionOutcome::Failed>(&outcome.value)) {
    // The enum's value is the index, so the names have to stand in the order of the enumerators,
    // counted from zero.
    const auto& names = vi::Describe<vi::ConnectionFailure>::cases;
    return fmt::format("failed {}", names[static_cast<std::size_t>(failed->failure)]);
  }
  return "stopped";
}

// The byte counts that are known, each after a comma; nothing for a count that is not known.
std::string countsText(std::optional<std::int64_t> sent, std::optional<std::int64_t> received) {
  std::string text;
  if (sent) text += fmt::format(", {} sent", *sent);
  if (received) text += fmt::format(", {} received", *received);
  return text;
}

}  // namespace

TrafficLog::TrafficLog(ConnectionStorage& storage, std::vector<Kind> inventory, std::vector<Record> unsaved,
                       LogContents contents, const base::Clock& clock)
    : inventory_(std::move(inventory)),
      contents_(contents),
      unsaved_(std::move(unsaved)),
      storage_(storage),
      clock_(clock) {
  // In-memory ids go on below the lowest given one: with -2 and -1 given, this ends at -2 and the
  // next start gets -3; with none it stays 0 and the first start gets -1.
  for (const Record& record : unsaved_.peek()) lastUnsavedID_ = std::min(lastUnsavedID_, record.id);
}

std::vector<Record> TrafficLog::records() const {
  std::vector<Record> all = stored_.get().value_or(std::vector<Record>{});
  const auto& memory = unsaved_.get();
  all.insert(all.end(), memory.begin(), memory.end());
  std::stable_sort(all.begin(), all.end(), [](const Record& a, const Record& b) {
    if (a.startedMs != b.startedMs) return a.startedMs > b.startedMs;
    // In-memory ids are negative, so at equal starts a stored row with a positive id comes first:
    // 3, then -1, then -2.
    return a.id > b.id;
  });
  return all;
}

std::optional<TrafficLog::Kind> TrafficLog::kind(std::string_view id) const {
  for (const Kind& entry : inventory_)
    if (entry.id == id) return entry;
  return std::nullopt;
}

base::Task<ConnectionID> TrafficLog::start(std::string kind, std::string host) {
  const bool known = this->kind(kind).has_value();
  const std::optional<std::string> bare = core::connectionBareHost(host);
  // Read before the wait for the store, so a slow answer doesn't move the start time.
  const std::int64_t startedMs = nowMs();
  if (!known || !bare) {
    log::network.fault("network: {} isn't in the inventory, or its host isn't bare", kind);
    co_return keepInMemory(kind, bare.value_or(std::string()), startedMs);
  }
  const StorageDate started = dateFromMilliseconds(startedMs);
  const StorageAnswer<std::int64_t> answer = co_await storage_.connectionStarted(kind, *bare, started);
  if (!answer) {
    if (answer.error().isClosed()) {
      isUnreadable_.set(true);
    } else {
      log::network.error("network: {} kept in memory: {}", kind, answer.error().text());
    }
    co_return keepInMemory(kind, *bare, startedMs);
  }
  const ConnectionID id = ConnectionID::stored(*answer);
  running_[id] = kind;
  merge(Record{.id = *answer, .kind = kind, .host = *bare, .startedMs = startedMs, .state = {}});
  log::network.notice("network: {} started", kind);
  co_return id;
}

ConnectionID TrafficLog::keepInMemory(const std::string& kind, const std::string& host, std::int64_t startedMs) {
  lastUnsavedID_ -= 1;
  const ConnectionID id = ConnectionID::memory(lastUnsavedID_);
  running_[id] = kind;
  std::vector<Record> memory = unsaved_.peek();
  memory.insert(memory.begin(), Record{.id = lastUnsavedID_, .kind = kind, .host = host, .startedMs = startedMs});
  unsaved_.set(std::move(memory));
  log::network.notice("network: {} started, in memory", kind);
  return id;
}

void TrafficLog::end(ConnectionID id, vi::ConnectionOutcome outcome, std::optional<std::int64_t> sent,
                     std::optional<std::int64_t> received) {
  const auto found = running_.find(id);
  if (found == running_.end()) return;
  const std::string kind = std::move(found->second);
  // Taken out before anything is written, so the same id ending again returns above.
  running_.erase(found);
  const std::int64_t endedMs = nowMs();

  if (id.place == ConnectionID::Place::memory) {
    std::vector<Record> memory = unsaved_.peek();
    for (Record& record : memory) {
      if (record.id != id.id) continue;
      if (stillOpen(record.state)) applyEnd(record, endedMs, outcome, sent, received);
      break;
    }
    unsaved_.set(std::move(memory));
  } else {
    storage_.connectionEnded(id.id, outcome, sent, received, dateFromMilliseconds(endedMs));
    std::optional<Record> listed;
    if (const auto& list = stored_.peek()) {
      const auto match = std::find_if(list->begin(), list->end(), [&](const Record& r) { return r.id == id.id; });
      if (match != list->end()) listed = *match;
    }
    if (listed) {
      if (stillOpen(listed->state)) applyEnd(*listed, endedMs, outcome, sent, received);
      merge(std::move(*listed));
    } else {
      // There is no loaded row to copy, so this carries only the end. The empty host marks it for
      // merge(), and its start time is a filler that merge() never copies into a row.
      Record endOnly{.id = id.id, .kind = kind, .host = {}, .startedMs = endedMs};
      applyEnd(endOnly, endedMs, outcome, sent, received);
      merge(std::move(endOnly));
    }
  }
  log::network.notice("network: {} ended: {}{}", kind, outcomeText(outcome), countsText(sent, received));
}

void TrafficLog::merge(Record record) {
  // While a read is out, changes wait here in the order they were made, so a start is replayed
  // before its end.
  if (changedDuringRead_) {
    changedDuringRead_->push_back(std::move(record));
    return;
  }
  if (!stored_.peek()) return;
  std::vector<Record> list = *stored_.peek();
  const auto match = std::find_if(list.begin(), list.end(), [&](const Record& r) { return r.id == record.id; });
  if (match != list.end()) {
    // Only the fields an end changes are copied; the start time and host stay as the list has
    // them.
    match->endedMs = record.endedMs;
    match->state = record.state;
    match->sent = record.sent;
    match->received = record.received;
  } else {
    const bool endOnly = record.host.empty() && !stillOpen(record.state);
    // An end without its row has no real start or host to list.
    if (endOnly) return;
    list.insert(list.begin(), std::move(record));
  }
  stored_.set(std::move(list));
}

base::Task<void> TrafficLog::load() {
  const std::int64_t generation = ++serial_;
  changedDuringRead_.emplace();
  const StorageDate cutoff = dateFromMilliseconds(core::connectionsPruneBefore(nowMs()));
  const StorageAnswer<velmora_interface::ConnectionList> answer = co_await storage_.connections(cutoff);
  // A later load() or unload() has taken over. This check has to come before the queue is touched,
  // since the queue may now belong to the newer read.
  if (serial_ != generation) co_return;
  if (!answer) {
    changedDuringRead_.reset();
    // An empty list rather than none: the log counts as loaded, so later starts still show.
    stored_.set(std::vector<Record>{});
    olderLeftOut_.set(false);
    isUnreadable_.set(true);
    if (!answer.error().isClosed()) log::network.error("network: the log didn't load: {}", answer.error().text());
    co_return;
  }
  std::vector<Record> pending = std::move(*changedDuringRead_);
  // merge() would put the changes straight back in the queue if it were still there, and would
  // drop them without a list, so the queue is cleared and the list set before the replay.
  changedDuringRead_.reset();
  stored_.set(answer->records);
  olderLeftOut_.set(answer->olderLeftOut);
  for (Record& record : pending) merge(std::move(record));
}

void TrafficLog::unload() {
  ++serial_;
  stored_.set(std::nullopt);
  changedDuringRead_.reset();
  olderLeftOut_.set(false);
}

}  // namespace velmora::connections
