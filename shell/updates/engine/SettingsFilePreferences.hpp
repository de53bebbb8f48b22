#pragma once

#include <string_view>

#include "shell/base/UserDefaults.hpp"
#include "shell/updates/engine/UpdatePreferences.hpp"

namespace velmora::updates {

// The update engine's preferences as keys of the settings file.
class SettingsFilePreferences final : public UpdatePreferences {
 public:
  static constexpr std::string_view checksKey = "updateChecksAutomatically";
  static constexpr std::string_view downloadsKey = "updateDownloadsAutomatically";
  static constexpr std::string_view lastCheckKey = "updateLastCheck";
  static constexpr std::string_view skippedKey = "updateSkippedVersion";

  explicit SettingsFilePreferences(base::UserDefaults& defaults) : defaults_(defaults) {}

  bool checksAutomatically() const override { return defaults_.boolean(checksKey).value_or(true); }
  void setChecksAutomatically(bool on) override { defaults_.setBoolean(checksKey, on); }
  bool downloadsAutomatically() const override { return defaults_.boolean(downloadsKey).value_or(true); }
  void setDownloadsAutomatically(bool on) override { defaults_.setBoolean(downloadsKey, on); }
  std::optional<StorageDate> lastCheck() const override {
    const auto ms = defaults_.integer(lastCheckKey);
    if (!ms) return std::nullopt;
    return dateFromMilliseconds(*ms);
  }
  void setLastCheck(StorageDate date) override { defaults_.setInteger(lastCheckKey, millisecondsSince1970(date)); }
  std::optional<std::string> skippedVersion() const override { return defaults_.text(skippedKey); }
  void setSkippedVersion(const std::string& version) override { defaults_.setText(skippedKey, version); }

 private:
  base::UserDefaults& defaults_;
};

}  // namespace velmora::updates
