#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "interface/types/HistoryRecords.hpp"
#include "shell/base/Clock.hpp"
#include "shell/base/Lifetime.hpp"
#include "shell/base/Observable.hpp"
#include "shell/base/Task.hpp"
#include "shell/base/Tracker.hpp"
#include "shell/history/HistoryEdits.hpp"
#include "shell/storage/HistoryReading.hpp"

namespace velmora::history {

using velmora_interface::RecentPage;

// The History menu's short list: at most ten distinct recently visited pages, newest first. Read
// from the store at start and after every history edit; between reads it follows the recorder's
// visits and titles, and replays those that arrive during a read on the read's answer.
class RecentPages {
 public:
  struct Visit {
    std::string url;
    friend bool operator==(const Visit&, const Visit&) = default;
  };
  struct Title {
    std::string title;
    std::string url;
    friend bool operator==(const Title&, const Title&) = default;
  };
  using Change = std::variant<Visit, Title>;

  RecentPages(HistoryReading& reader, HistoryEdits* edits, const base::Clock& clock)
      : reader_(reader), edits_(edits), clock_(clock) {}

  base::Observable<std::vector<RecentPage>> pages;

  // Follows the edits' generation and reads the list once.
  void start();
  // One read of the list from the store.
  base::Task<void> load();
  // A visit or a title from the recorder.
  void apply(const Change& change);

  bool isClosed() const { return isClosed_; }
  const base::Lifetime& lifetime() const { return lifetime_; }

 private:
  static std::vector<RecentPage> applied(std::vector<RecentPage> list, const Change& change);

  HistoryReading& reader_;
  HistoryEdits* edits_;
  const base::Clock& clock_;
  std::optional<std::vector<Change>> changesDuringLoad_;
  std::int64_t loads_ = 0;
  bool isClosed_ = false;
  std::unique_ptr<base::Tracker> follower_;
  base::Lifetime lifetime_;
};

}  // namespace velmora::history
