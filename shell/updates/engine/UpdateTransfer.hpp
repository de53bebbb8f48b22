#pragma once

#include <chrono>
#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "shell/base/GlibPtr.hpp"
#include "shell/base/Task.hpp"
#include "shell/updates/engine/Deadline.hpp"
#include "shell/updates/engine/DownloadPace.hpp"
#include "shell/updates/engine/UpdateError.hpp"

typedef struct _SoupSession SoupSession;
typedef struct _GTlsCertificate GTlsCertificate;
typedef struct _GCancellable GCancellable;

namespace velmora::updates {

// The update engine's HTTP: GET over HTTPS only, to hosts that are host names (isHostName). Redirects are followed by
// hand, at most five, and only to https addresses; a redirect to plain HTTP fails the request. No cookies, no content
// decoding: the bytes that arrive are the bytes the server sent. Main thread only.
class UpdateTransfer {
 public:
  // A certificate to trust besides the system's, for tests against a local server only: the
  // program itself never sets one.
  struct TestTrust {
    std::string certificatePem;
  };

  UpdateTransfer(std::string userAgent, std::optional<TestTrust> trust);
  ~UpdateTransfer();
  UpdateTransfer(const UpdateTransfer&) = delete;
  UpdateTransfer& operator=(const UpdateTransfer&) = delete;

  void setHeaders(std::vector<std::pair<std::string, std::string>> fields) { headers_ = std::move(fields); }

  // A small document: its body, refused beyond `limit` bytes. Failures are `failure` errors with
  // the network error under them. The whole transfer ends by `deadline` (a timed-out network error
  // under `failure`), however slowly the server answers; a cancellation of what the deadline
  // follows stops it at once (`cancelled`).
  base::Task<std::expected<std::string, UpdateError>> fetch(std::string address, std::size_t limit,
                                                            UpdateErrorCode failure, const Deadline& deadline);

  // Streams a body of exactly `length` bytes to `sink`, in pieces as they arrive; `progress` gets
  // the bytes so far. A body that is longer or shorter than `length` is refused (`wrongLength`),
  // and so is a declared content length that differs. A transfer that falls below `pace`, from the
  // request on, or takes longer in all than `length` allows at it, fails (`downloadFailed`). `cancel` stops the
  // transfer at once (`cancelled`).
  base::Task<std::expected<void, UpdateError>> download(std::string address, std::uint64_t length,
                                                        std::function<bool(const std::string&)> sink,
                                                        std::function<void(std::uint64_t)> progress, LeastPace pace,
                                                        GCancellable* cancel);

 private:
  struct Opened;
  base::Task<std::expected<Opened, UpdateError>> open(std::string address, UpdateErrorCode failure,
                                                      GCancellable* cancel);

  base::GObjectPtr<SoupSession> session_;
  base::GObjectPtr<GTlsCertificate> trusted_;
  std::vector<std::pair<std::string, std::string>> headers_;
};

}  // namespace velmora::updates
