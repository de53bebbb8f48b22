/*
 * Copies the storage engine's rows into the interface's records, and a few interface values the
 * other way, without touching the database. Most results are brace lists filled by position, so
 * the field order on both sides matters: swapping two neighbours of the same type would still
 * compile and mix up their values. Nested lists keep the engine's order, and enum values are
 * matched by name and not cast, so the two sides may number them differently.
 */
#include "core/store/storage/Conversions.hpp"

namespace velmora_core::storage {

namespace {

// Turns an empty byte list into no state at all, so a reader of the record has one way to see that
// nothing was kept; a single byte already counts as a state.
std::optional<vi::Bytes> stateOrNone(const std::vector<std::uint8_t>& bytes) {
  if (bytes.empty()) return std::nullopt;
  return vi::Bytes(bytes.begin(), bytes.end());
}

}  // namespace

vi::NestRecord record_of(const st::nests::NestRow& row) {
  return {row.id, row.name, row.group_id, row.group_is_shared, row.kept_group_id, row.kept_alone};
}

// Tests for Group and NewSeparate and treats whatever remains as Shared. A further alternative in
// the interface's variant would therefore compile and end up as Shared until it gets a branch
// here.
st::nests::LoginChoice choice_of(const vi::NestLogins& logins) {
  if (const auto* group = std::get_if<vi::NestLogins::Group>(&logins.value)) {
    return {st::nests::LoginChoice::Group{group->id}};
  }
  if (std::holds_alternative<vi::NestLogins::NewSeparate>(logins.value)) return {st::nests::LoginChoice::NewSeparate{}};
  return {st::nests::LoginChoice::Shared{}};
}

st::pinned::PinnedRow row_of(const vi::PinnedTabRecord& record) { return {record.key, record.url, record.title}; }

vi::PinnedTabRecord record_of(const st::pinned::PinnedRow& row) { return {row.key, row.url, row.title}; }

vi::SiteZoomRecord record_of(const st::site_zoom::SiteZoomRow& row) { return {row.site, row.level}; }

// The window's own fields are assigned by name, while its folders, tabs and pinned copies are
// filled by position. The saved state of tabs and pinned copies goes through stateOrNone, so an
// empty one arrives as absent.
vi::SessionWindowRecord record_of(const st::sessions::SessionWindowRow& row) {
  vi::SessionWindowRecord out;
  out.x = row.x;
  out.y = row.y;
  out.width = row.width;
  out.height = row.height;
  out.nestId = row.nest_id;
  out.maximized = row.maximized;
  for (const auto& f : row.folders) out.folders.push_back({f.key, f.nest_id, f.position, f.name, f.is_open});
  for (const auto& t : row.tabs) {
    out.tabs.push_back({t.key, t.nest_id, t.folder_key, t.position, t.url, t.title, t.shows_history, t.is_active,
                        stateOrNone(t.state), t.held_by_dialog});
  }
  for (const auto& p : row.pinned) {
    out.pinned.push_back({p.key, p.pinned_key, p.url, p.title, stateOrNone(p.state), p.held_by_dialog});
  }
  for (const auto& a : row.active_pinned) out.activePinned.push_back({a.nest_id, a.copy_key});
  return out;
}

// Rebuilds the two levels, days and their entries, one by one. A day without entries is kept as an
// empty day, and the finished day is moved so its entries are not copied a second time.
vi::HistoryPageRecord record_of(const st::history::DayPage& page) {
  vi::HistoryPageRecord out;
  out.nextDayMs = page.next_day_ms;
  for (const auto& day : page.days) {
    vi::HistoryDayRecord record{day.start_ms, {}};
    for (const auto& e : day.entries) record.entries.push_back({e.url, e.title, e.visited_at_ms});
    out.days.push_back(std::move(record));
  }
  return out;
}

vi::HistoryHit hit_of(const st::history::RankedPage& page) {
  return {page.url, page.title, page.visits, page.last_visit_ms};
}

st::site_permissions::SiteKind kind_of(vi::PermissionKind kind) {
  // Whatever is not camera becomes microphone, here and in interfaceKind, so a third kind needs
  // its own branch in both directions.
  return kind == vi::PermissionKind::camera ? st::site_permissions::SiteKind::camera
                                            : st::site_permissions::SiteKind::microphone;
}

st::site_permissions::SiteAnswer answer_of(vi::PermissionAnswer answer) {
  // Only allow is tested for, so another answer would fall on the side of deny.
  return answer == vi::PermissionAnswer::allow ? st::site_permissions::SiteAnswer::allow
                                               : st::site_permissions::SiteAnswer::deny;
}

namespace {

vi::PermissionKind interfaceKind(st::site_permissions::SiteKind kind) {
  return kind == st::site_permissions::SiteKind::camera ? vi::PermissionKind::camera : vi::PermissionKind::microphone;
}

vi::PermissionAnswer interfaceAnswer(st::site_permissions::SiteAnswer answer) {
  return answer == st::site_permissions::SiteAnswer::allow ? vi::PermissionAnswer::allow : vi::PermissionAnswer::deny;
}

}  // namespace

vi::RememberedPermission record_of(const st::site_permissions::RememberedRow& row) {
  return {interfaceKind(row.kind), interfaceAnswer(row.answer)};
}

vi::SavedPermission record_of(const st::site_permissions::SavedRow& row) {
  return {row.site, interfaceKind(row.kind), interfaceAnswer(row.answer)};
}

vi::ConnectionRecord record_of(const st::connections::ConnectionRow& row) {
  return {row.id, row.kind, row.host, row.started_ms, row.ended_ms, row.state, row.sent, row.received};
}

}  // namespace velmora_core::storage
