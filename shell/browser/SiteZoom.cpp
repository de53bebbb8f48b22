/*
 * Holds the zoom levels in an observable map and passes changes on to the store. setLevel updates
 * the map first and the store second, while load reads the store and lays this run's levels over
 * the result. A failed read sets closed_, after which changes stay in memory.
 */
#include "shell/browser/SiteZoom.hpp"

#include <cmath>
#include <utility>

namespace velmora::browser {

SiteZoom::SiteZoom(ZoomStoring* store) : store_(store) {}

std::optional<double> SiteZoom::level(const std::string& site) const {
  const auto& all = levels_.get();
  auto found = all.find(site);
  if (found == all.end()) return std::nullopt;
  return found->second;
}

void SiteZoom::setLevel(const std::string& site, double level, StorageDate now) {
  // With the tolerance of 0.001, 1.0005 counts as actual size and 1.01 is kept as a level.
  const bool isDefault = std::abs(level - 1.0) < defaultTolerance;
  SiteZooms next = levels_.peek();
  auto found = next.find(site);
  if (found != next.end()) {
    if (!isDefault && found->second == level) return;
  } else if (isDefault) {
    return;
  }
  if (isDefault) {
    next.erase(site);
    // Erasing the entry isn't enough here: the running read may still bring the stored level, so
    // load drops it too.
    if (loading_) resetWhileLoading_.insert(site);
  } else {
    next[site] = level;
    resetWhileLoading_.erase(site);
  }
  levels_.set(std::move(next));
  if (!store_ || closed_) return;
  if (isDefault) {
    store_->removeSiteZoom(site);
  } else {
    store_->setSiteZoom(site, level, now);
  }
}

base::Task<void> SiteZoom::load() {
  if (!store_) co_return;
  loading_ = true;
  auto loaded = co_await store_->siteZooms();
  loading_ = false;
  const auto reset = std::exchange(resetWhileLoading_, {});
  if (!loaded) {
    closed_ = true;
    co_return;
  }
  // Levels set in this run are newer than anything stored, so they win over the stored ones.
  SiteZooms merged = std::move(*loaded);
  for (const auto& site : reset) merged.erase(site);
  for (const auto& [site, level] : levels_.peek()) merged[site] = level;
  levels_.set(std::move(merged));
}

}  // namespace velmora::browser
