/*
 * Words the updater's state as the sentence the settings show. The activity picks the sentence,
 * and where a last check matters its day and time come from the calendar given at construction.
 * Every call reads the current values, so nothing here needs refreshing.
 */
#include "shell/updates/UpdatesModel.hpp"

#include <utility>

namespace velmora::updates {

// The formatter and the day namer are built from calendar_, since the parameter has been moved
// from by then; calendar_ must stay declared before both.
UpdatesModel::UpdatesModel(std::string version, const base::Clock& clock, history::HistoryCalendar calendar)
    : version_(std::move(version)),
      clock_(clock),
      calendar_(std::move(calendar)),
      timeFormatter_(history::makeShortTimeFormatter(calendar_)),
      dayNamer_(calendar_) {}

std::string UpdatesModel::statusLine() const {
  const Activity& now = activity_.get();
  switch (now.is) {
    case Activity::Case::found:
      return "Velmora " + now.version + " is available.";
    case Activity::Case::downloading:
      return "Downloading Velmora " + now.version + "\u2026";
    case Activity::Case::ready:
      // It goes in place when the program quits, not when it next opens.
      return "Velmora " + now.version + " installs when Velmora quits.";
    case Activity::Case::checking:
      return "Checking for updates\u2026";
    case Activity::Case::failed:
      return "Couldn't check for updates." + lastCheckSuffix();
    case Activity::Case::notInApplications:
      // There is no Applications folder here: the program updates itself once it is installed
      // for the user, under ~/.local.
      return "Velmora updates itself once it's installed in your home folder.";
    case Activity::Case::unavailable:
      return "This build of Velmora doesn't update itself.";
    case Activity::Case::idle:
    case Activity::Case::upToDate:
      break;
  }
  // Automatic checks being off outranks upToDate: after a successful check the card still says
  // that Velmora checks only when asked, followed by the time of that check.
  if (!checksAutomatically_.get()) return "Velmora checks only when you ask." + lastCheckSuffix();
  const std::optional<StorageDate>& last = lastCheck_.get();
  // Without a date, upToDate shares the daily sentence with idle.
  if (now.is == Activity::Case::upToDate && last) return "Up to date. Checked " + dayAndTime(*last) + ".";
  return "Velmora checks for updates once a day.";
}

std::string UpdatesModel::lastCheckSuffix() const {
  const std::optional<StorageDate>& last = lastCheck_.get();
  if (!last) return {};
  return " Checked last " + dayAndTime(*last) + ".";
}

std::string UpdatesModel::dayAndTime(StorageDate date) const {
  const std::string time = history::formatDate(*timeFormatter_, date);
  const StorageDate today = dateFromMilliseconds(clock_.wallMilliseconds());
  if (calendar_.sameDay(date, today)) return "today at " + time;
  // Yesterday is a calendar day, not 24 hours: at 0:10 a check made at 23:50 already counts,
  // though only 20 minutes have passed.
  if (calendar_.sameDay(date, calendar_.dayBefore(today))) return "yesterday at " + time;
  return "on " + dayNamer_.name(date, today) + " at " + time;
}

}  // namespace velmora::updates
