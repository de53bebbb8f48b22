#include "shell/history/HistoryEngine.hpp"

#include "shell/history/HistoryModel.hpp"
#include "shell/interface/CoreOperations.hpp"

namespace velmora::history {

HistoryEngine::HistoryEngine(HistoryReading& reader, HistoryWriting& writer, const base::Clock& clock,
                             const base::UserDefaults& defaults)
    : edits(reader, clock),
      recent(reader, &edits, clock),
      recorder(
          writer, &recent, [&clock] { return dateFromMilliseconds(clock.wallMilliseconds()); },
          [this](StorageDate visited) { pruneAsOf(visited); }),
      clock_(clock),
      defaults_(defaults) {}

void HistoryEngine::start() { recent.start(); }

void HistoryEngine::keepHistoryChanged() { pruneAsOf(dateFromMilliseconds(clock_.wallMilliseconds())); }

void HistoryEngine::pruneAsOf(StorageDate date) {
  const auto cutoff = core::historyPruneBefore(millisecondsSince1970(date), keepHistorySetting(defaults_));
  base::spawn(edits.prune(dateFromMilliseconds(cutoff)), lifetime_);
}

}  // namespace velmora::history
