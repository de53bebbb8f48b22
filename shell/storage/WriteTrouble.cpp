#include "shell/storage/WriteTrouble.hpp"

#include "shell/base/Log.hpp"
#include "shell/base/RequiredHooks.hpp"

namespace velmora {

WriteTrouble::WriteTrouble(Tell tell) : tell_(std::move(tell)) {
  base::requireHooks("WriteTrouble", {{"tell", bool(tell_)}});
}

void WriteTrouble::failed(const StorageFailure& failure) {
  if (failure.kind() != StorageFailure::Kind::failed) return;
  lastFailure_ = failure;
  if (!failing_) {
    failing_ = true;
    log::storage.error("storage: changes aren't being saved: {}", failure.text());
  }
  if (!told_) told_ = tell_(failure);
}

void WriteTrouble::succeeded() {
  if (!failing_) return;
  failing_ = false;
  told_ = false;
  lastFailure_.reset();
  log::storage.notice("storage: changes are saved again");
  // A rewrite may report again (and even add a rewrite): it runs over a copy, and the owners that
  // have gone are let go first.
  std::erase_if(rewrites_, [](const auto& entry) { return entry.first.expired(); });
  const auto rewrites = rewrites_;
  for (const auto& [alive, rewrite] : rewrites)
    if (!alive.expired()) rewrite();
}

void WriteTrouble::whenWritesWork(std::weak_ptr<const void> alive, std::function<void()> rewrite) {
  rewrites_.emplace_back(std::move(alive), std::move(rewrite));
}

}  // namespace velmora
