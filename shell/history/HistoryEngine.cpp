/*
 * Builds the history parts on one store and prunes from two triggers: a visit reported by the
 * recorder and a change of the keep-history setting.
 */
#include "shell/history/HistoryEngine.hpp"

#include "shell/base/Follow.hpp"
#include "shell/interface/CoreOperations.hpp"

namespace velmora::history {

HistoryEngine::HistoryEngine(HistoryReading& reader, HistoryWriting& writer, const base::Clock& clock,
                             const settings::Settings& settings)
    : edits(reader, clock),
      recent(reader, &edits, clock),
      recorder(
          writer, &recent, [&clock] { return dateFromMilliseconds(clock.wallMilliseconds()); },
          [this](StorageDate visited) { pruneAsOf(visited); }),
      clock_(clock),
      settings_(settings) {}

void HistoryEngine::start() {
  recent.start();
  // The value at launch is skipped, so this follower prunes nothing until the setting changes.
  keepFollower_ = base::follow(
      [this] { return settings_.keepHistory.get(); },
      [this](velmora_interface::KeepHistory) { pruneAsOf(dateFromMilliseconds(clock_.wallMilliseconds())); },
      base::FirstValue::skip);
}

void HistoryEngine::pruneAsOf(StorageDate date) {
  const auto cutoff = core::historyPruneBefore(millisecondsSince1970(date), settings_.keepHistory.peek());
  // The prune can go on after this returns, so it is tied to the lifetime of the engine whose
  // members it uses.
  base::spawn(edits.prune(dateFromMilliseconds(cutoff)), lifetime_);
}

}  // namespace velmora::history
