#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "interface/types/HistoryRecords.hpp"
#include "shell/base/Lifetime.hpp"
#include "shell/base/Observable.hpp"
#include "shell/base/Task.hpp"
#include "shell/base/Tracker.hpp"
#include "shell/history/HistoryDayNamer.hpp"
#include "shell/history/HistoryEdits.hpp"
#include "shell/storage/HistoryPage.hpp"

namespace velmora::history {

using velmora_interface::KeepHistory;

// The state behind a tab's history page: search words, the days and rows listed, the selection, the
// message line and the paging through stored history, a page of whole days at a time. While shown
// it follows every history edit and reads its first page again. Main thread only.
class HistoryModel {
 public:
  struct DayRow {
    std::string name;
    friend bool operator==(const DayRow&, const DayRow&) = default;
  };
  struct EntryRow {
    storage::HistoryEntry entry;
    bool firstOfDay = false;
    bool lastOfDay = false;
    friend bool operator==(const EntryRow&, const EntryRow&) = default;
  };
  using Row = std::variant<DayRow, EntryRow>;

  struct Line {
    enum class Kind : std::uint8_t { nothingFound, noHistory, unreadable };
    Kind kind;
    std::string words;  // the trimmed search words, for nothingFound
    friend bool operator==(const Line&, const Line&) = default;
  };

  struct RowText {
    std::string title;
    std::string host;
    std::string letter;
    std::string time;
    std::string label;
    friend bool operator==(const RowText&, const RowText&) = default;
  };

  HistoryModel(HistoryEdits& edits, const HistoryCalendar& calendar, std::function<StorageDate()> now,
               std::function<KeepHistory()> keep);

  base::Observable<std::string> words;
  base::Observable<std::vector<storage::HistoryDay>> days;
  base::Observable<std::vector<Row>> rows;
  base::Observable<std::optional<std::size_t>> selection;
  base::Observable<std::optional<Line>> line;
  base::Observable<bool> isClosed{false};
  base::Observable<bool> isLoading{false};
  base::Observable<std::optional<bool>> hasHistory;

  base::Task<void> show();
  void hide();
  base::Task<void> search(std::string newWords);
  // Reads the first page again.
  base::Task<void> load();
  bool canLoadMore() const;
  base::Task<void> loadMore();
  // Moves the selection among the entry rows; answers the new row's spoken label, or nothing when
  // the selection stayed.
  std::optional<std::string> moveSelection(int step);
  RowText rowText(const storage::HistoryEntry& entry) const;
  std::optional<storage::HistoryEntry> entry(std::size_t row) const;
  // The times 0:58 to 23:58 of the listed day, for sizing the time column to the widest.
  std::vector<std::string> sampleTimes() const;

  HistoryEdits& edits() const { return edits_; }
  bool isShown() const { return isShown_; }
  std::optional<StorageDate> next() const { return next_; }
  const std::vector<StorageDate>& dayStarts() const { return dayStarts_; }
  const base::Lifetime& lifetime() const { return lifetime_; }

 private:
  enum class Apply : std::uint8_t { replacing, appending };

  base::Task<StorageAnswer<storage::HistoryPage>> fetchPage(std::string pageWords, StorageDate from);
  void applyPage(storage::HistoryPage page, Apply mode);
  std::vector<Row> makeRows(const std::vector<storage::HistoryDay>& pageDays) const;

  HistoryEdits& edits_;
  HistoryCalendar calendar_;
  std::function<StorageDate()> now_;
  std::function<KeepHistory()> keep_;
  std::shared_ptr<const icu::DateFormat> timeFormatter_;
  HistoryDayNamer dayNamer_;
  std::optional<StorageDate> next_;
  std::vector<StorageDate> dayStarts_;
  // The first and the last day `dayStarts_` was worked out for.
  using DaySpan = std::pair<StorageDate, StorageDate>;
  std::optional<DaySpan> daySpan_;
  StorageDate cutoff_{};
  std::optional<StorageDate> loadedAt_;
  std::int64_t serial_ = 0;
  bool isShown_ = false;
  std::unique_ptr<base::Tracker> follower_;
  base::Lifetime lifetime_;
};

}  // namespace velmora::history
