#pragma once

#include <cstdint>
#include <string>

namespace velmora::updates {

// What the updater is doing, as the settings show it. `found`, `downloading` and `ready` carry the
// version text of the update concerned.
struct UpdatesActivity {
  // `unavailable`: this build has no key to check updates with, so it never updates itself.
  enum class Case : std::uint8_t {
    found,
    downloading,
    ready,
    idle,
    checking,
    upToDate,
    failed,
    notInApplications,
    unavailable
  };

  Case is = Case::idle;
  std::string version;

  static UpdatesActivity found(std::string version) { return {Case::found, std::move(version)}; }
  static UpdatesActivity downloading(std::string version) { return {Case::downloading, std::move(version)}; }
  static UpdatesActivity ready(std::string version) { return {Case::ready, std::move(version)}; }
  static UpdatesActivity idle() { return {Case::idle, {}}; }
  static UpdatesActivity checking() { return {Case::checking, {}}; }
  static UpdatesActivity upToDate() { return {Case::upToDate, {}}; }
  static UpdatesActivity failed() { return {Case::failed, {}}; }
  static UpdatesActivity notInApplications() { return {Case::notInApplications, {}}; }
  static UpdatesActivity unavailable() { return {Case::unavailable, {}}; }

  friend bool operator==(const UpdatesActivity&, const UpdatesActivity&) = default;
};

}  // namespace velmora::updates
