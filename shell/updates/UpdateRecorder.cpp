/*
 * Writes update checks and downloads to the traffic log, and sorts update errors into the log's
 * failure classes. Opening a connection spawns a task that stores the log's id and then finishes a
 * completion; closing spawns another that waits for that completion before it ends the record.
 * Both tasks share the connection's state, so the recorder can let go of it, or open the next one,
 * while the earlier record is still being written.
 */
#include "shell/updates/UpdateRecorder.hpp"

#include <utility>

#include "shell/base/Completion.hpp"
#include "shell/base/Task.hpp"

namespace velmora::updates {
namespace {

namespace vi = velmora_interface;

constexpr const char* checkKind = "update-check";
constexpr const char* downloadKind = "update-download";

vi::ConnectionOutcome failedWith(vi::ConnectionFailure failure) { return {vi::ConnectionOutcome::Failed{failure}}; }

// A row matches on domain and code together, because GError codes are only unique within their
// domain.
struct NetworkRow {
  GQuark domain;
  int code;
  vi::ConnectionFailure failure;
};

}  // namespace

// The start of one connection: the log's id once the start has been recorded.
struct UpdateRecorder::OpenConnection {
  // Finished only after `id` has been set, so whoever waited for it may read `id`. An `id` still
  // empty then means the log gave none.
  base::Completion started;
  std::optional<connections::ConnectionID> id;
};

UpdateRecorder::UpdateRecorder(connections::TrafficLog& log) : log_(log) {}

std::shared_ptr<UpdateRecorder::OpenConnection> UpdateRecorder::open(const char* kind, std::string host) {
  auto connection = std::make_shared<OpenConnection>();
  // The lambda captures nothing and takes everything as parameters: those live in the coroutine's
  // frame, while captures would go with the temporary lambda at the end of this statement.
  base::spawn(
      [](connections::TrafficLog& log, std::string kind, std::string host,
         std::shared_ptr<OpenConnection> opened) -> base::Task<void> {
        opened->id = co_await log.start(std::move(kind), std::move(host));
        opened->started.finish();
      }(log_, kind, std::move(host), connection),
      lifetime_);
  return connection;
}

void UpdateRecorder::close(std::shared_ptr<OpenConnection> connection, vi::ConnectionOutcome outcome,
                           std::optional<std::int64_t> received) {
  // Nothing is open, as when a cycle finishes after its check has already been ended; ending twice
  // is therefore harmless to the log.
  if (!connection) return;
  base::spawn(
      [](connections::TrafficLog& log, std::shared_ptr<OpenConnection> closing, vi::ConnectionOutcome how,
         std::optional<std::int64_t> count) -> base::Task<void> {
        co_await closing->started;
        if (closing->id) log.end(*closing->id, how, std::nullopt, count);
      }(log_, std::move(connection), std::move(outcome), received),
      lifetime_);
}

void UpdateRecorder::checkStarted(std::string host) {
  // A check still open is closed as failed with `other` before its place is taken; with none open
  // this does nothing.
  checkEnded(failedWith(vi::ConnectionFailure::other));
  check_ = open(checkKind, std::move(host));
}

void UpdateRecorder::checkEnded(vi::ConnectionOutcome outcome) {
  // The member is emptied before the close is spawned, so hasOpenCheck() is false at once and a
  // second end finds null.
  close(std::exchange(check_, nullptr), std::move(outcome), std::nullopt);
}

void UpdateRecorder::downloadStarted(std::string host) {
  downloadEnded(failedWith(vi::ConnectionFailure::other), std::nullopt);
  download_ = open(downloadKind, std::move(host));
}

void UpdateRecorder::downloadEnded(vi::ConnectionOutcome outcome, std::optional<std::int64_t> received) {
  close(std::exchange(download_, nullptr), std::move(outcome), received);
}

// Follows `underlying` from the outermost error inwards. A failed download caused by a
// G_IO_ERROR_TIMED_OUT network error gives `timedOut`; null, or a chain without a network error,
// gives `other`.
vi::ConnectionFailure UpdateRecorder::failure(const UpdateError* error) {
  while (error != nullptr && error->domain != UpdateError::Domain::network) error = error->underlying.get();
  if (error == nullptr) return vi::ConnectionFailure::other;
  return failureOfNetworkError(error->networkDomain, error->code, error->certificateFlags);
}

vi::ConnectionFailure UpdateRecorder::failureOfNetworkError(GQuark domain, int code,
                                                            GTlsCertificateFlags certificateFlags) {
  using F = vi::ConnectionFailure;
  // Built on each call because the domains are quarks, which GLib hands out at run time.
  const NetworkRow table[] = {
      // No way to the server: no network, no route, no name, or the connection went away.
      {G_IO_ERROR, G_IO_ERROR_NETWORK_UNREACHABLE, F::offline},
      {G_IO_ERROR, G_IO_ERROR_HOST_UNREACHABLE, F::offline},
      {G_IO_ERROR, G_IO_ERROR_HOST_NOT_FOUND, F::offline},
      {G_IO_ERROR, G_IO_ERROR_CONNECTION_REFUSED, F::offline},
      {G_IO_ERROR, G_IO_ERROR_CONNECTION_CLOSED, F::offline},
      {G_IO_ERROR, G_IO_ERROR_NOT_CONNECTED, F::offline},
      {G_RESOLVER_ERROR, G_RESOLVER_ERROR_NOT_FOUND, F::offline},
      {G_RESOLVER_ERROR, G_RESOLVER_ERROR_TEMPORARY_FAILURE, F::offline},
      {G_IO_ERROR, G_IO_ERROR_TIMED_OUT, F::timedOut},
      // A certificate the program does not trust; other TLS failures are `other`.
      {G_TLS_ERROR, G_TLS_ERROR_BAD_CERTIFICATE, F::notPrivate},
  };
  // Certificate problems come before the table, so they give `notPrivate` whatever the code says.
  if (certificateFlags != 0) return F::notPrivate;
  for (const NetworkRow& row : table)
    if (row.domain == domain && row.code == code) return row.failure;
  return F::other;
}

}  // namespace velmora::updates
