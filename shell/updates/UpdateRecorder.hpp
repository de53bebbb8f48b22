#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "interface/types/ConnectionRecords.hpp"
#include "shell/base/Lifetime.hpp"
#include "shell/connections/TrafficLog.hpp"
#include "shell/updates/engine/UpdateError.hpp"

namespace velmora::updates {

// Turns the updater's checks and downloads into connections of the traffic log: at most one open
// check and one open download, each end recorded after its start even when the store takes the
// start slowly. None of its calls waits: the log's work runs in main-thread tasks afterwards.
class UpdateRecorder {
 public:
  explicit UpdateRecorder(connections::TrafficLog& log);
  UpdateRecorder(const UpdateRecorder&) = delete;
  UpdateRecorder& operator=(const UpdateRecorder&) = delete;

  void checkStarted(std::string host);
  void checkEnded(velmora_interface::ConnectionOutcome outcome);
  void downloadStarted(std::string host);
  void downloadEnded(velmora_interface::ConnectionOutcome outcome, std::optional<std::int64_t> received);

  bool hasOpenCheck() const { return check_ != nullptr; }
  bool hasOpenDownload() const { return download_ != nullptr; }

  // The failure class of an error: the first network error found along its causes, or `other`.
  static velmora_interface::ConnectionFailure failure(const UpdateError* error);
  // The one table from a network error (its GError domain and code, and the peer certificate's
  // problems) to a failure class.
  static velmora_interface::ConnectionFailure failureOfNetworkError(GQuark domain, int code,
                                                                    GTlsCertificateFlags certificateFlags);

 private:
  struct OpenConnection;

  std::shared_ptr<OpenConnection> open(const char* kind, std::string host);
  void close(std::shared_ptr<OpenConnection> connection, velmora_interface::ConnectionOutcome outcome,
             std::optional<std::int64_t> received);

  connections::TrafficLog& log_;
  std::shared_ptr<OpenConnection> check_;
  std::shared_ptr<OpenConnection> download_;
  base::Lifetime lifetime_;
};

}  // namespace velmora::updates
