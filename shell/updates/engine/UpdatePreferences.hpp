#pragma once

#include <optional>
#include <string>

#include "shell/storage/StorageTime.hpp"

namespace velmora::updates {

// What the update engine keeps between runs: its two automatic settings (both on when never set),
// when it last loaded the feed, and the version the user chose to skip.
class UpdatePreferences {
 public:
  virtual ~UpdatePreferences() = default;

  virtual bool checksAutomatically() const = 0;
  virtual void setChecksAutomatically(bool on) = 0;
  virtual bool downloadsAutomatically() const = 0;
  virtual void setDownloadsAutomatically(bool on) = 0;
  virtual std::optional<StorageDate> lastCheck() const = 0;
  virtual void setLastCheck(StorageDate date) = 0;
  virtual std::optional<std::string> skippedVersion() const = 0;
  virtual void setSkippedVersion(const std::string& version) = 0;
};

}  // namespace velmora::updates
