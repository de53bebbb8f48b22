#pragma once

#include <optional>
#include <string>

#include "shell/base/Task.hpp"
#include "shell/storage/StorageLoads.hpp"
#include "shell/storage/StorageTime.hpp"

namespace velmora {

// The site-zoom model's way to the store.
class ZoomStoring {
 public:
  virtual ~ZoomStoring() = default;

  // Nothing when the store is closed; an empty map after another failure (logged). A site that
  // comes twice keeps its first level.
  virtual base::Task<std::optional<SiteZooms>> siteZooms() = 0;
  // Queued writes: they return at once; a failure is logged, a closed store drops them silently.
  virtual void setSiteZoom(std::string site, double level, StorageDate now) = 0;
  virtual void removeSiteZoom(std::string site) = 0;
};

}  // namespace velmora
