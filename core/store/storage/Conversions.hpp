/*
 * Declares the step between the types callers of the facade see and the types the engine works
 * with. The record_of overloads share one name so that records_of can choose by row type at
 * compile time. An overload meant for records_of has to be declared above the template, because
 * the row types live in other namespaces and a later declaration would not be found.
 */
#pragma once

#include <vector>

#include "core/store/store/Store.hpp"
#include "interface/types/ConnectionRecords.hpp"
#include "interface/types/HistoryRecords.hpp"
#include "interface/types/PageRequestRecords.hpp"
#include "interface/types/SessionRecords.hpp"
#include "interface/types/StoreRecords.hpp"

// Field-for-field conversions between the interface's records and the storage engine's rows.
namespace velmora_core::storage {

namespace vi = velmora_interface;
namespace st = velmora_store;

vi::NestRecord record_of(const st::nests::NestRow& row);
st::nests::LoginChoice choice_of(const vi::NestLogins& logins);
st::pinned::PinnedRow row_of(const vi::PinnedTabRecord& record);
vi::PinnedTabRecord record_of(const st::pinned::PinnedRow& row);
vi::SiteZoomRecord record_of(const st::site_zoom::SiteZoomRow& row);
vi::SessionWindowRecord record_of(const st::sessions::SessionWindowRow& row);
vi::HistoryPageRecord record_of(const st::history::DayPage& page);
vi::HistoryHit hit_of(const st::history::RankedPage& page);
st::site_permissions::SiteKind kind_of(vi::PermissionKind kind);
st::site_permissions::SiteAnswer answer_of(vi::PermissionAnswer answer);
vi::RememberedPermission record_of(const st::site_permissions::RememberedRow& row);
vi::SavedPermission record_of(const st::site_permissions::SavedRow& row);
vi::ConnectionRecord record_of(const st::connections::ConnectionRow& row);

// Converts every element, keeping the order.
template <class From>
auto records_of(const std::vector<From>& rows) {
  // The call inside decltype is not evaluated and only names the record type, so front() does no
  // harm on an empty list, which gives an empty result.
  std::vector<decltype(record_of(rows.front()))> out;
  out.reserve(rows.size());
  for (const auto& row : rows) out.push_back(record_of(row));
  return out;
}

}  // namespace velmora_core::storage
