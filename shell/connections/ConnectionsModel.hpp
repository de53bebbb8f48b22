#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "shell/base/Clock.hpp"
#include "shell/base/Lifetime.hpp"
#include "shell/base/Observable.hpp"
#include "shell/base/Task.hpp"
#include "shell/base/Tracker.hpp"
#include "shell/connections/ConnectionsRow.hpp"
#include "shell/connections/TrafficLog.hpp"
#include "shell/history/HistoryDayNamer.hpp"

namespace velmora::connections {

// The list the Connections window shows, made from the traffic log: a lead sentence, a notice when
// earlier connections cannot be read, a heading per local day with that day's connections, and the
// closing sentences. It lives as long as the window: it fills itself when the window shows, follows
// the log while the window stays open, and empties itself when it closes. Main thread only.
class ConnectionsModel {
 public:
  ConnectionsModel(TrafficLog& log, history::HistoryCalendar calendar, const base::Clock& clock);
  ConnectionsModel(const ConnectionsModel&) = delete;
  ConnectionsModel& operator=(const ConnectionsModel&) = delete;

  // The window is shown: reads the log and publishes the rows, then follows the log's changes.
  base::Task<void> show();
  // The window closed: no more rows, and the log forgets its stored list.
  void close();

  const base::Observable<std::vector<ConnectionsRow>>& rows() const { return rows_; }
  bool isShown() const { return isShown_; }
  // The times the window measures to size its time column: minute 58 of each hour of today.
  std::vector<std::string> timeSamples() const;
  // The rows as the log stands now.
  std::vector<ConnectionsRow> makeRows() const;

 private:
  void observeLog();
  void publish() { rows_.set(makeRows()); }
  ConnectionsEntry entry(const TrafficLog::Record& record) const;

  base::Observable<std::vector<ConnectionsRow>> rows_;
  TrafficLog& log_;
  history::HistoryCalendar calendar_;
  const base::Clock& clock_;
  std::shared_ptr<const icu::DateFormat> timeFormatter_;
  history::HistoryDayNamer dayNamer_;
  bool isShown_ = false;
  bool follows_ = false;
  std::optional<base::Tracker> follower_;
  base::Lifetime lifetime_;
};

}  // namespace velmora::connections
