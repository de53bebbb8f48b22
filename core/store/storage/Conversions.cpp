#include "core/store/storage/Conversions.hpp"

namespace velmora_core::storage {

namespace {

std::optional<vi::Bytes> stateOrNone(const std::vector<std::uint8_t>& bytes) {
  if (bytes.empty()) return std::nullopt;
  return vi::Bytes(bytes.begin(), bytes.end());
}

st::sessions::StateWrite writeOf(const vi::StateWrite& write) {
  if (const auto* set = std::get_if<vi::StateWrite::Set>(&write.value)) {
    return {st::sessions::StateWrite::Set{std::vector<std::uint8_t>(set->state.begin(), set->state.end())}};
  }
  if (std::holds_alternative<vi::StateWrite::Clear>(write.value)) return {st::sessions::StateWrite::Clear{}};
  return {st::sessions::StateWrite::Keep{}};
}

}  // namespace

vi::NestRecord record_of(const st::nests::NestRow& row) {
  return {row.id, row.name, row.group_id, row.group_is_shared, row.kept_group_id, row.kept_alone};
}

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

st::sessions::SessionWindowSave row_of(const vi::SessionWindowSave& window) {
  st::sessions::SessionWindowSave out;
  out.x = window.x;
  out.y = window.y;
  out.width = window.width;
  out.height = window.height;
  out.nest_id = window.nestId;
  for (const auto& f : window.folders) out.folders.push_back({f.key, f.nestId, f.position, f.name, f.isOpen});
  for (const auto& t : window.tabs) {
    out.tabs.push_back(
        {t.key, t.nestId, t.folderKey, t.position, t.url, t.title, t.showsHistory, t.isActive, writeOf(t.state)});
  }
  for (const auto& p : window.pinned) out.pinned.push_back({p.key, p.pinnedKey, p.url, p.title, writeOf(p.state)});
  for (const auto& a : window.activePinned) out.active_pinned.push_back({a.nestId, a.copyKey});
  return out;
}

vi::SessionWindowRecord record_of(const st::sessions::SessionWindowRow& row) {
  vi::SessionWindowRecord out;
  out.x = row.x;
  out.y = row.y;
  out.width = row.width;
  out.height = row.height;
  out.nestId = row.nest_id;
  for (const auto& f : row.folders) out.folders.push_back({f.key, f.nest_id, f.position, f.name, f.is_open});
  for (const auto& t : row.tabs) {
    out.tabs.push_back({t.key, t.nest_id, t.folder_key, t.position, t.url, t.title, t.shows_history, t.is_active,
                        stateOrNone(t.state)});
  }
  for (const auto& p : row.pinned) out.pinned.push_back({p.key, p.pinned_key, p.url, p.title, stateOrNone(p.state)});
  for (const auto& a : row.active_pinned) out.activePinned.push_back({a.nest_id, a.copy_key});
  return out;
}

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
  return kind == vi::PermissionKind::camera ? st::site_permissions::SiteKind::camera
                                            : st::site_permissions::SiteKind::microphone;
}

st::site_permissions::SiteAnswer answer_of(vi::PermissionAnswer answer) {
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

vi::ConnectionOutcome interfaceOutcome(const st::connections::Outcome& outcome) {
  using O = st::connections::Outcome;
  if (const auto* done = std::get_if<O::Done>(&outcome.value)) return {vi::ConnectionOutcome::Done{done->status}};
  if (const auto* failed = std::get_if<O::Failed>(&outcome.value)) {
    return {vi::ConnectionOutcome::Failed{static_cast<vi::ConnectionFailure>(failed->failure)}};
  }
  return {vi::ConnectionOutcome::Stopped{}};
}

}  // namespace

vi::RememberedPermission record_of(const st::site_permissions::RememberedRow& row) {
  return {interfaceKind(row.kind), interfaceAnswer(row.answer)};
}

vi::SavedPermission record_of(const st::site_permissions::SavedRow& row) {
  return {row.site, interfaceKind(row.kind), interfaceAnswer(row.answer)};
}

st::connections::Outcome outcome_of(const vi::ConnectionOutcome& outcome) {
  using O = st::connections::Outcome;
  if (const auto* done = std::get_if<vi::ConnectionOutcome::Done>(&outcome.value)) return {O::Done{done->status}};
  if (const auto* failed = std::get_if<vi::ConnectionOutcome::Failed>(&outcome.value)) {
    return {O::Failed{static_cast<st::connections::Failure>(failed->failure)}};
  }
  return {O::Stopped{}};
}

vi::ConnectionRecord record_of(const st::connections::ConnectionRow& row) {
  using S = st::connections::State;
  vi::ConnectionState state{vi::ConnectionState::Running{}};
  if (const auto* ended = std::get_if<S::Ended>(&row.state.value)) {
    state = {vi::ConnectionState::Ended{interfaceOutcome(ended->outcome)}};
  } else if (std::holds_alternative<S::Unfinished>(row.state.value)) {
    state = {vi::ConnectionState::Unfinished{}};
  }
  return {row.id, row.kind, row.host, row.started_ms, row.ended_ms, std::move(state), row.sent, row.received};
}

}  // namespace velmora_core::storage
