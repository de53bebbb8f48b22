/*
 * Passes each preference of the update engine straight through to a value of the shared settings
 * object. It keeps no copy, so a read after a write, or after a change made elsewhere in the
 * settings, gives the current value. Only the date of the last check changes form on the way:
 * milliseconds in the settings, a StorageDate for the engine.
 */
#pragma once

#include "shell/settings/Settings.hpp"
#include "shell/updates/engine/UpdatePreferences.hpp"

namespace velmora::updates {

// The update engine's preferences as values of the settings.
class SettingsFilePreferences final : public UpdatePreferences {
 public:
  explicit SettingsFilePreferences(settings::Settings& settings) : settings_(settings) {}

  bool checksAutomatically() const override { return settings_.updateChecksAutomatically.peek(); }
  void setChecksAutomatically(bool on) override { settings_.updateChecksAutomatically.set(on); }
  bool downloadsAutomatically() const override { return settings_.updateDownloadsAutomatically.peek(); }
  void setDownloadsAutomatically(bool on) override { settings_.updateDownloadsAutomatically.set(on); }
  // None until a check has been recorded, which is kept apart from a date of 0 milliseconds.
  std::optional<StorageDate> lastCheck() const override {
    const auto& ms = settings_.updateLastCheck.peek();
    if (!ms) return std::nullopt;
    return dateFromMilliseconds(*ms);
  }
  void setLastCheck(StorageDate date) override { settings_.updateLastCheck.set(millisecondsSince1970(date)); }
  std::optional<std::string> skippedVersion() const override { return settings_.updateSkippedVersion.peek(); }
  void setSkippedVersion(const std::string& version) override { settings_.updateSkippedVersion.set(version); }

 private:
  // Not owned: the settings must outlive this object.
  settings::Settings& settings_;
};

}  // namespace velmora::updates
