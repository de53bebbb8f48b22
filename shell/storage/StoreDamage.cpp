#include "shell/storage/StoreDamage.hpp"

#include <glib.h>

#include "shell/base/Log.hpp"

namespace velmora {

StoreDamage::StoreDamage() : context_(g_main_context_ref_thread_default()) {}

StoreDamage::~StoreDamage() { g_main_context_unref(context_); }

bool StoreDamage::isDamage(const StorageFailure& failure) {
  if (failure.kind() != StorageFailure::Kind::failed) return false;
  const std::string code = failure.text();
  return code == "SQLITE_CORRUPT" || code == "SQLITE_NOTADB";
}

void StoreDamage::setTell(Tell tell) {
  std::lock_guard lock(tellLock_);
  tell_ = std::move(tell);
}

void StoreDamage::note(const StorageFailure& failure) {
  if (!isDamage(failure) || told_.load()) return;
  if (!logged_.exchange(true))
    log::storage.error("storage: the database is damaged: {}; what it still reads and writes goes on", failure.text());
  // The weak reference goes to the main context; the watch may be gone when it gets there.
  struct Posted {
    std::weak_ptr<StoreDamage> watch;
    StorageFailure failure;
  };
  auto* posted = new Posted{weak_from_this(), failure};
  g_main_context_invoke_full(
      context_, G_PRIORITY_DEFAULT,
      [](gpointer data) -> gboolean {
        const auto* posted = static_cast<Posted*>(data);
        if (auto watch = posted->watch.lock()) watch->tellOnMain(posted->failure);
        return G_SOURCE_REMOVE;
      },
      posted, [](gpointer data) { delete static_cast<Posted*>(data); });
}

void StoreDamage::tellOnMain(const StorageFailure& failure) {
  if (told_.load()) return;
  Tell tell;
  {
    std::lock_guard lock(tellLock_);
    tell = tell_;
  }
  if (tell && tell(failure)) {
    told_.store(true);
    waiting_.reset();
  } else {
    waiting_ = failure;
  }
}

void StoreDamage::tellWaiting() {
  if (waiting_) tellOnMain(*waiting_);
}

}  // namespace velmora
