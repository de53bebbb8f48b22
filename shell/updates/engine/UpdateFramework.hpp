#pragma once

#include <expected>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "shell/base/Observable.hpp"
#include "shell/storage/StorageTime.hpp"
#include "shell/updates/engine/UpdateError.hpp"

namespace velmora::updates {

// The operations the updater uses of the update engine. The engine keeps its two automatic
// settings itself; the updater only mirrors them.
class UpdateFramework {
 public:
  virtual ~UpdateFramework() = default;

  // The header fields sent with every request, in addition to the engine's own.
  virtual void setHttpHeaders(std::vector<std::pair<std::string, std::string>> fields) = 0;
  virtual std::optional<StorageDate> lastCheckDate() const = 0;
  virtual std::expected<void, UpdateError> start() = 0;
  // Whether a check can start now, or a download running without windows can be shown;
  // observable.
  virtual const base::Observable<bool>& canCheck() const = 0;
  virtual bool checksAutomatically() const = 0;
  virtual void setChecksAutomatically(bool on) = 0;
  virtual bool downloadsAutomatically() const = 0;
  virtual void setDownloadsAutomatically(bool on) = 0;
  // A check the user asked for.
  virtual void checkForUpdates() = 0;
  virtual std::string feedAddress() const = 0;
  // The program quits: a downloaded and unpacked update goes in place now. Answers whether the
  // installed version changed.
  virtual bool installAtQuit() = 0;
};

}  // namespace velmora::updates
