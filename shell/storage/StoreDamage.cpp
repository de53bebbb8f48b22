/*
 * Carries news of a damaged database from whichever thread met it to the main context, where the
 * user is told. Reports travel through `post` to `tellOnMain`, which hands them to the installed
 * tell and keeps one waiting if nobody was reached. Two atomic flags limit the log to one error
 * and stop the telling after the first success.
 */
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

bool StoreDamage::isOverForTheRun(const StorageFailure& failure) {
  return failure.kind() == StorageFailure::Kind::failed && failure.text() == "poisoned";
}

void StoreDamage::setTell(Tell tell) {
  std::lock_guard lock(tellLock_);
  tell_ = std::move(tell);
}

void StoreDamage::note(const StorageFailure& failure) {
  // Until someone was told, each further damaged answer is posted again, which is what retries a
  // tell that reached nobody.
  if (!isDamage(failure) || told_.load()) return;
  if (!logged_.exchange(true))
    log::storage.error("storage: the database is damaged: {}; what it still reads and writes goes on", failure.text());
  post({failure, std::nullopt});
}

void StoreDamage::noteMending(const StorageFailure& failure, const std::expected<MendedStore, RepairFailure>& mending) {
  if (!mending && !logged_.exchange(true)) {
    log::storage.error(
        "storage: the database is damaged: {}, and couldn't be rebuilt: {}; what it still reads and writes goes on",
        failure.text(), mending.error().failure.text());
  }
  // Set after a successful rebuild too, so that damage met later is posted but not logged.
  logged_.store(true);
  post({failure, mending ? std::optional<MendedStore>(*mending) : std::nullopt,
        mending ? std::nullopt : std::optional<RepairFailure>(mending.error())});
}

void StoreDamage::post(DamageReport report) {
  // The weak reference goes to the main context; the watch may be gone when it gets there.
  struct Posted {
    std::weak_ptr<StoreDamage> watch;
    DamageReport report;
  };
  auto* posted = new Posted{weak_from_this(), std::move(report)};
  // Runs the callback at once if this thread already owns the context, otherwise queues it there.
  // GLib calls the last function in both cases, which frees `posted`.
  g_main_context_invoke_full(
      context_, G_PRIORITY_DEFAULT,
      [](gpointer data) -> gboolean {
        const auto* posted = static_cast<Posted*>(data);
        if (auto watch = posted->watch.lock()) watch->tellOnMain(posted->report);
        return G_SOURCE_REMOVE;
      },
      posted, [](gpointer data) { delete static_cast<Posted*>(data); });
}

void StoreDamage::tellOnMain(const DamageReport& report) {
  if (told_.load()) return;
  // What a rebuild kept and lost, or why it failed, is what the user needs to hear; damage met
  // after it adds nothing.
  const auto triedRepair = [](const DamageReport& r) { return r.mended || r.repairFailure; };
  // A waiting rebuild report outranks a plain one: if a mended report waits and a bare
  // SQLITE_CORRUPT arrives, the mended one is told. A new report that also tried a rebuild
  // replaces it.
  const DamageReport& told = waiting_ && triedRepair(*waiting_) && !triedRepair(report) ? *waiting_ : report;
  Tell tell;
  {
    std::lock_guard lock(tellLock_);
    // Copied so that the tell runs without the lock and may itself call `setTell`.
    tell = tell_;
  }
  if (tell && tell(told)) {
    told_.store(true);
    waiting_.reset();
  } else {
    waiting_ = told;
  }
}

void StoreDamage::tellWaiting() {
  if (waiting_) tellOnMain(*waiting_);
}

}  // namespace velmora
