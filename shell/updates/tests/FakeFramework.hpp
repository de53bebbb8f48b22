#pragma once

#include <string>
#include <utility>
#include <vector>

#include "shell/updates/engine/UpdateFramework.hpp"

namespace velmora::updates::testing {

// An update engine that only remembers what the updater asked of it.
class FakeFramework final : public UpdateFramework {
 public:
  void setHttpHeaders(std::vector<std::pair<std::string, std::string>> fields) override { headers = std::move(fields); }
  std::optional<StorageDate> lastCheckDate() const override { return lastCheck; }
  std::expected<void, UpdateError> start() override {
    ++starts;
    if (startFailure) return std::unexpected(*startFailure);
    return {};
  }
  const base::Observable<bool>& canCheck() const override { return canCheckValue; }
  bool checksAutomatically() const override { return checks; }
  void setChecksAutomatically(bool on) override { checks = on; }
  bool downloadsAutomatically() const override { return downloads; }
  void setDownloadsAutomatically(bool on) override { downloads = on; }
  void checkForUpdates() override { ++checksAsked; }
  std::string feedAddress() const override { return feed; }
  bool installAtQuit() override { return ++installs > 0; }

  std::vector<std::pair<std::string, std::string>> headers;
  std::optional<StorageDate> lastCheck;
  std::optional<UpdateError> startFailure;
  base::Observable<bool> canCheckValue{false};
  bool checks = true;
  bool downloads = true;
  int starts = 0;
  int checksAsked = 0;
  int installs = 0;
  std::string feed = "https://updates.velmora.app/updates/appcast.xml";
};

}  // namespace velmora::updates::testing
