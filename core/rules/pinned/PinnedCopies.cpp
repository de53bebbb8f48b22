/*
 * Matches a window's existing tab copies to the pinned list and reports what to keep, make and
 * drop, changing nothing itself. Copies are queued by key in their given order, each distinct
 * pinned key takes the front of its queue, and the copies left over are reported as gone. With a
 * and b pinned and copies a1, a2 and c1, the result keeps a1, makes b and drops a2 and c1.
 */
#include "core/rules/pinned/PinnedCopies.hpp"

#include <deque>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace velmora_core::pinned {

namespace vi = velmora_interface;

vi::CopiesSynced sync_copies(const std::vector<std::string>& pinned, const std::vector<vi::PinnedCopy>& copies) {
  // The free copies of each key, first first.
  std::unordered_map<std::string_view, std::deque<std::size_t>> freeCopies;
  for (std::size_t i = 0; i < copies.size(); ++i) freeCopies[copies[i].key].push_back(i);

  vi::CopiesSynced synced;
  std::vector<bool> taken(copies.size(), false);
  std::unordered_set<std::string_view> seen;
  for (const std::string& key : pinned) {
    // A repeated pinned key gets no second slot, even if another copy of it is free.
    if (!seen.insert(key).second) continue;
    const auto found = freeCopies.find(key);
    if (found == freeCopies.end() || found->second.empty()) {
      synced.copies.emplace_back().value.emplace<vi::CopySync::Make>(key);
      continue;
    }
    const std::size_t copy = found->second.front();
    found->second.pop_front();
    taken[copy] = true;
    synced.copies.emplace_back().value.emplace<vi::CopySync::Keep>(copies[copy].tab);
  }
  for (std::size_t i = 0; i < copies.size(); ++i) {
    if (!taken[i]) synced.gone.push_back(copies[i].tab);
  }
  return synced;
}

}  // namespace velmora_core::pinned
