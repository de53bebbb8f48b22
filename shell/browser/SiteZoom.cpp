#include "shell/browser/SiteZoom.hpp"

#include <cmath>

namespace velmora::browser {

SiteZoom::SiteZoom(ZoomStoring* store) : store_(store) {}

std::optional<double> SiteZoom::level(const std::string& site) const {
  const auto& all = levels_.get();
  auto found = all.find(site);
  if (found == all.end()) return std::nullopt;
  return found->second;
}

void SiteZoom::setLevel(const std::string& site, double level, StorageDate now) {
  SiteZooms next = levels_.peek();
  if (std::abs(level - 1.0) < 0.001) {
    if (next.erase(site) == 0) return;
    levels_.set(std::move(next));
    if (store_) store_->removeSiteZoom(site);
    return;
  }
  auto found = next.find(site);
  if (found != next.end() && found->second == level) return;
  next[site] = level;
  levels_.set(std::move(next));
  if (store_) store_->setSiteZoom(site, level, now);
}

base::Task<void> SiteZoom::load() {
  if (!store_) co_return;
  auto loaded = co_await store_->siteZooms();
  if (loaded) levels_.set(std::move(*loaded));
}

}  // namespace velmora::browser
