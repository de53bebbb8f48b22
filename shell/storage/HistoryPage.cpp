/*
 * Turns the store's history record into the shell's page, keeping days and entries in the order
 * they come and converting their millisecond times to dates.
 */
#include "shell/storage/HistoryPage.hpp"

namespace velmora::storage {

HistoryPage HistoryPage::fromRecord(const velmora_interface::HistoryPageRecord& record) {
  HistoryPage page;
  page.days.reserve(record.days.size());
  for (const auto& dayRecord : record.days) {
    HistoryDay day{dateFromMilliseconds(dayRecord.startMs), {}};
    day.entries.reserve(dayRecord.entries.size());
    for (const auto& entry : dayRecord.entries) {
      day.entries.push_back(HistoryEntry{entry.url, entry.title, dateFromMilliseconds(entry.visitedAtMs)});
    }
    // Moved only once its entries are filled in, because `day` is spent afterwards.
    page.days.push_back(std::move(day));
  }
  if (record.nextDayMs) page.next = dateFromMilliseconds(*record.nextDayMs);
  return page;
}

}  // namespace velmora::storage
