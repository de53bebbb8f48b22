#pragma once

#include <optional>
#include <string>

#include "shell/base/Lifetime.hpp"
#include "shell/base/Observable.hpp"
#include "shell/base/Task.hpp"
#include "shell/storage/StorageLoads.hpp"
#include "shell/storage/StorageTime.hpp"
#include "shell/storage/ZoomStoring.hpp"

namespace velmora::browser {

// The application's page zoom per site, shared by every window and kept in the store.
class SiteZoom {
 public:
  // `store` outlives the model; none keeps the levels in memory only.
  explicit SiteZoom(ZoomStoring* store);
  SiteZoom(const SiteZoom&) = delete;
  SiteZoom& operator=(const SiteZoom&) = delete;

  // Observed: site key to level (1.0 is actual size).
  const SiteZooms& levels() const { return levels_.get(); }
  std::optional<double> level(const std::string& site) const;
  // A level within 0.001 of 1.0 forgets the site; an unchanged level does nothing.
  void setLevel(const std::string& site, double level, StorageDate now);
  // Reads every stored level; a closed store leaves the levels as they are.
  base::Task<void> load();

 private:
  ZoomStoring* store_;
  base::Observable<SiteZooms> levels_;
};

}  // namespace velmora::browser
