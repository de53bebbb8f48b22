#pragma once

#include <optional>
#include <set>
#include <string>

#include "shell/base/Observable.hpp"
#include "shell/base/Task.hpp"
#include "shell/storage/StorageLoads.hpp"
#include "shell/storage/StorageTime.hpp"
#include "shell/storage/ZoomStoring.hpp"

namespace velmora::browser {

// The application's page zoom per site, shared by every window and kept in the store. Main thread
// only.
class SiteZoom {
 public:
  // Levels closer to 1.0 than this count as actual size, so the site is forgotten.
  static constexpr double defaultTolerance = 0.001;

  // `store` outlives the model; none keeps the levels in memory only.
  explicit SiteZoom(ZoomStoring* store);
  SiteZoom(const SiteZoom&) = delete;
  SiteZoom& operator=(const SiteZoom&) = delete;

  // Observed: site key to level (1.0 is actual size, and a site without an entry is at 1.0).
  const SiteZooms& levels() const { return levels_.get(); }
  std::optional<double> level(const std::string& site) const;
  // Whether the store did not open this launch, so that levels live in memory only.
  bool isClosed() const { return closed_; }

  // A level within `defaultTolerance` of 1.0 forgets the site; an unchanged level does nothing.
  // The change is written to the store (a queued write, in the order of the calls) unless the store
  // is closed.
  void setLevel(const std::string& site, double level, StorageDate now);
  // Reads every stored level and merges them under the levels already set in this run, so that a
  // level chosen while the read ran survives it, and a site set back to actual size meanwhile stays
  // there. A closed store marks the model closed.
  base::Task<void> load();

 private:
  ZoomStoring* store_;
  base::Observable<SiteZooms> levels_;
  bool closed_ = false;
  bool loading_ = false;
  // Sites set back to actual size while the load's read ran: the store's older level must not
  // bring them back.
  std::set<std::string> resetWhileLoading_;
};

}  // namespace velmora::browser
