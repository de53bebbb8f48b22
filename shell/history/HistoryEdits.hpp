#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "shell/base/Clock.hpp"
#include "shell/base/Observable.hpp"
#include "shell/base/Task.hpp"
#include "shell/storage/HistoryReading.hpp"

namespace velmora::history {

// The one way stored history changes after it was recorded: pruning, clearing and removing a page.
// Every edit that changed (or may have changed) the store raises `generation`, which the recent
// pages and each shown history page follow to read again. Main thread only.
class HistoryEdits {
 public:
  HistoryEdits(HistoryReading& reader, const base::Clock& clock) : reader_(reader), clock_(clock) {}

  // Raised by one after every successful edit that may have changed stored history.
  base::Observable<std::int64_t> generation{0};
  // Runs after every successful clear; the application empties its recently closed list here.
  std::function<void()> onClear;

  HistoryReading& reader() const { return reader_; }

  // Deletes the visits before the cutoff; raises `generation` only when some went.
  base::Task<void> prune(StorageDate cutoff);
  // Deletes the visits from the date on, or all of them without one. Answers the store's failure,
  // so that whoever asked can tell the user; the log has it too.
  base::Task<StorageAnswer<void>> clear(std::optional<StorageDate> from);
  // Deletes the page with this address and all its visits; answers as `clear` does.
  base::Task<StorageAnswer<void>> remove(std::string url);

 private:
  long elapsedMilliseconds(std::chrono::nanoseconds start) const;

  HistoryReading& reader_;
  const base::Clock& clock_;
};

}  // namespace velmora::history
