#pragma once

#include "shell/base/Clock.hpp"
#include "shell/base/Lifetime.hpp"
#include "shell/base/Tracker.hpp"
#include "shell/history/HistoryEdits.hpp"
#include "shell/history/HistoryRecorder.hpp"
#include "shell/history/RecentPages.hpp"
#include "shell/settings/Settings.hpp"

namespace velmora::history {

// The application's history: the edits, the recent pages and the recorder made in their order and
// wired together, with pruning by the keep-history setting, at once when the setting shortens. One per run, made after
// the storage gateway; the windows report to `recorder`, the History menu reads `recent.pages`.
class HistoryEngine {
 public:
  HistoryEngine(HistoryReading& reader, HistoryWriting& writer, const base::Clock& clock,
                const settings::Settings& settings);
  HistoryEngine(const HistoryEngine&) = delete;
  HistoryEngine& operator=(const HistoryEngine&) = delete;

  // Reads the recent pages and follows the edits and the keep-history setting from now on.
  void start();

  HistoryEdits edits;
  RecentPages recent;
  HistoryRecorder recorder;

 private:
  // Prunes what the keep-history setting no longer keeps, as seen from the date.
  void pruneAsOf(StorageDate date);

  const base::Clock& clock_;
  const settings::Settings& settings_;
  // Prunes at once when the setting changes, so a shorter period takes effect before any visit.
  std::optional<base::Tracker> keepFollower_;
  base::Lifetime lifetime_;
};

}  // namespace velmora::history
