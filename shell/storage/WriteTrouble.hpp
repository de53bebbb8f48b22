#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "shell/base/Lifetime.hpp"
#include "shell/storage/StorageFailure.hpp"

namespace velmora {

// Whether the store refuses the changes the user makes (a full disk, a file system gone read-only,
// failing reads and writes), as the models that keep those changes find out. A failing period
// begins with a write the store refused and ends with the next write it took. The user is told once
// per period; when a period ends, every model that still owes the store a write writes again, so
// that nothing the user still sees is lost once the disk takes writes. One for the run; main
// thread only.
class WriteTrouble {
 public:
  // Tells the user, in the window in use, that their changes are not being saved and why; answers
  // whether anyone was told (with no window open nobody is, and the next refusal tries again).
  using Tell = std::function<bool(const StorageFailure& failure)>;

  // `tell` is required.
  explicit WriteTrouble(Tell tell);
  WriteTrouble(const WriteTrouble&) = delete;
  WriteTrouble& operator=(const WriteTrouble&) = delete;

  // A write the store refused. Only the store's own failures count: a store that never opened was
  // told about at launch, and a refusal of the request itself (an unknown Nest) is no trouble of
  // the disk.
  void failed(const StorageFailure& failure);
  // A write the store took: ends a failing period and asks each model that owes a write for it.
  void succeeded();
  bool isFailing() const { return failing_; }
  // The refusal that began or last went on in the failing period; none outside one.
  const std::optional<StorageFailure>& lastFailure() const { return lastFailure_; }

  // Lives as long as this object: for a notice that asks later whether its period goes on.
  std::weak_ptr<const void> alive() const { return lifetime_.token(); }

  // `rewrite` runs whenever a failing period ends, for as long as `alive` lives.
  void whenWritesWork(std::weak_ptr<const void> alive, std::function<void()> rewrite);

 private:
  Tell tell_;
  bool failing_ = false;
  bool told_ = false;
  std::optional<StorageFailure> lastFailure_;
  std::vector<std::pair<std::weak_ptr<const void>, std::function<void()>>> rewrites_;
  base::Lifetime lifetime_;
};

}  // namespace velmora
