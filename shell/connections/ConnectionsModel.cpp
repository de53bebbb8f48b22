/*
 * Turns the traffic log into a flat list of rows and republishes it whenever the log changes while
 * the window is shown. Showing arms an observation of the log, loads it and publishes; closing
 * empties the rows and unloads the log. The two flags work together: one says whether the window
 * is shown, the other whether an observation is armed, so reopening neither loses the updates nor
 * arms twice.
 */
#include "shell/connections/ConnectionsModel.hpp"

#include <utility>

#include "shell/interface/CoreOperations.hpp"
#include "shell/storage/StorageTime.hpp"

namespace velmora::connections {
namespace {

constexpr const char* leadText =
    "Connections Velmora makes for itself, newest first. Websites you visit, and everything they load, aren't "
    "listed.";
constexpr const char* sampleLeadText =
    "Connections Velmora makes for itself, newest first. Websites you visit, and everything they load, aren't "
    "listed. These are samples for checking the window. Nothing was sent.";
constexpr const char* unreadableText =
    "Velmora can't read its earlier connections right now. This launch's are below, and it tries again the next "
    "time it opens.";
constexpr const char* noConnectionsText = "No connections in the last 30 days.";
constexpr const char* noKindsText = "Velmora makes no connections of its own.";
constexpr const char* noKindsDetail =
    "If a later version adds one, such as checking for updates, each connection shows here as it happens, with what "
    "it sends.";
constexpr const char* olderLeftOutText = "Older connections from the last 30 days aren't shown.";

}  // namespace

// The formatter and the day namer are made from the member calendar_, as the parameter has been
// moved from by then; calendar_ must stay declared before them.
ConnectionsModel::ConnectionsModel(TrafficLog& log, history::HistoryCalendar calendar, const base::Clock& clock)
    : log_(log),
      calendar_(std::move(calendar)),
      clock_(clock),
      timeFormatter_(history::makeShortTimeFormatter(calendar_)),
      dayNamer_(calendar_) {}

// Observation starts before the load, so changes made during it are followed too. The window can
// close while the load is awaited, hence the second look at isShown_ before publishing.
base::Task<void> ConnectionsModel::show() {
  isShown_ = true;
  if (!follows_) observeLog();
  co_await log_.load();
  if (isShown_) publish();
}

// The flag falls first: if unloading changes the log, the follower sees a closed window and
// neither publishes nor arms again.
void ConnectionsModel::close() {
  isShown_ = false;
  rows_.set({});
  log_.unload();
}

void ConnectionsModel::observeLog() {
  follows_ = true;
  const auto readLog = [this] {
    (void)log_.stored().get();
    (void)log_.unsaved().get();
    (void)log_.isUnreadable().get();
    (void)log_.olderLeftOut().get();
  };
  // The first run only arms the observation; each later run follows one change of the log, and
  // arms again only while the window is shown (a run that reads nothing stays unarmed).
  follower_.emplace([this, readLog, first = true]() mutable {
    if (std::exchange(first, false)) {
      readLog();
      return;
    }
    // Cleared before the early return, so the next show() knows that it has to arm a new
    // observation.
    follows_ = false;
    if (!isShown_) return;
    follows_ = true;
    readLog();
    publish();
  });
}

ConnectionsEntry ConnectionsModel::entry(const TrafficLog::Record& record) const {
  ConnectionsEntry made;
  made.id = record.id;
  made.time = history::formatDate(*timeFormatter_, dateFromMilliseconds(record.startedMs));
  made.words = core::connectionRowWords(record, log_.kind(record.kind));
  made.label = made.time + ", " + made.words.spoken;
  return made;
}

std::vector<ConnectionsRow> ConnectionsModel::makeRows() const {
  std::vector<ConnectionsRow> rows;
  rows.push_back({ConnectionsRow::Lead{log_.isSample() ? sampleLeadText : leadText}});
  if (log_.isUnreadable().get()) rows.push_back({ConnectionsRow::Notice{unreadableText}});

  const std::vector<TrafficLog::Record> records = log_.records();
  const StorageDate now = dateFromMilliseconds(clock_.wallMilliseconds());
  if (records.empty()) {
    // An empty inventory means there is no kind of connection to list at all, which reads
    // differently from having had none lately.
    if (log_.inventory().empty())
      rows.push_back({ConnectionsRow::Empty{noKindsText, std::string(noKindsDetail)}});
    else
      rows.push_back({ConnectionsRow::Empty{noConnectionsText, std::nullopt}});
  } else {
    std::optional<StorageDate> groupDay;
    std::size_t firstOfGroup = 0;
    for (const TrafficLog::Record& record : records) {
      const StorageDate day = calendar_.startOfDay(dateFromMilliseconds(record.startedMs));
      // Grouping compares neighbours only, so records of one day must be adjacent. The first
      // record always opens a group, because an empty optional differs from any day.
      if (groupDay != day) {
        // A heading is followed at once by an entry, so the last row here is an entry and std::get
        // cannot throw.
        if (groupDay) std::get<ConnectionsRow::Entry>(rows.back().value).isLast = true;
        groupDay = day;
        rows.push_back({ConnectionsRow::Day{dayNamer_.name(day, now)}});
        firstOfGroup = rows.size();
      }
      // With the lead at index 0 and a heading at 1, firstOfGroup is 2: the entry added at size 2
      // is the first, the one at size 3 is not.
      rows.push_back({ConnectionsRow::Entry{entry(record), rows.size() == firstOfGroup, false}});
    }
    std::get<ConnectionsRow::Entry>(rows.back().value).isLast = true;
  }
  if (log_.olderLeftOut().get()) rows.push_back({ConnectionsRow::Foot{olderLeftOutText}});
  return rows;
}

std::vector<std::string> ConnectionsModel::timeSamples() const {
  const StorageDate today = calendar_.startOfDay(dateFromMilliseconds(clock_.wallMilliseconds()));
  std::vector<std::string> samples;
  for (int hour = 0; hour < 24; ++hour) {
    // An hour for which the calendar gives no time is skipped, so there can be fewer than 24
    // samples.
    if (const std::optional<StorageDate> at = calendar_.atTime(today, hour, 58))
      samples.push_back(history::formatDate(*timeFormatter_, *at));
  }
  return samples;
}

}  // namespace velmora::connections
