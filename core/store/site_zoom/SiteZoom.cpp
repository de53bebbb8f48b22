// The per-site zoom levels of the storage engine.
#include "core/store/store/Attempt.hpp"
#include "core/store/store/Store.hpp"

namespace velmora_store::store {

// Sorted by site; a site without a stored level is absent, not listed with a default.
StoreResult<std::vector<site_zoom::SiteZoomRow>> Store::site_zooms() {
  return attempt([&] {
    auto st = prepared(*db_, "SELECT site, level FROM site_zoom ORDER BY site");
    std::vector<site_zoom::SiteZoomRow> rows;
    while (must(st->step())) rows.push_back(site_zoom::SiteZoomRow{must(st->text(0)), must(st->real(1))});
    return rows;
  });
}

// Inserts or replaces the site's level. The level must be above zero, or the table's CHECK refuses
// the write and the earlier level stays.
StoreResult<void> Store::set_site_zoom(std::string_view site, double level, std::int64_t nowMs) {
  return attempt([&] {
    execute(*db_,
            "INSERT INTO site_zoom (site, level, changed_at) VALUES (?1, ?2, ?3) ON CONFLICT (site) DO UPDATE SET "
            "level = excluded.level, changed_at = excluded.changed_at",
            site, level, nowMs);
  });
}

// Removing a site that has no row is not an error.
StoreResult<void> Store::remove_site_zoom(std::string_view site) {
  return attempt([&] { execute(*db_, "DELETE FROM site_zoom WHERE site = ?1", site); });
}

}  // namespace velmora_store::store
