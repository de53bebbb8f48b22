#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace velmora::base {

namespace detail {
class TrackerCore;
}

// The readers of one observable property. A getter calls `noteRead` so that the tracking reader
// running at that moment (if any) hears of the next change; a setter calls `noteChange` when the
// value really changed. Each change is reported once: a reader hears of later changes only after
// it has read the property again, which a `Tracker` does by re-running itself.
// Confined to the thread of the main context, like every shell model.
class ObservationPoint {
 public:
  ObservationPoint() = default;
  ObservationPoint(const ObservationPoint&) = delete;
  ObservationPoint& operator=(const ObservationPoint&) = delete;

  void noteRead() const;
  void noteChange();

  // Readers currently waiting for a change (for tests and diagnostics).
  std::size_t readerCount() const;

 private:
  struct Reader {
    std::weak_ptr<detail::TrackerCore> core;
    std::uint64_t generation;
  };
  mutable std::vector<Reader> readers_;
};

}  // namespace velmora::base
