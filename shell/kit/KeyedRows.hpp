#pragma once

#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace velmora::kit {

// The row views of a list whose items carry a key (a download's id, a tab's id): a row is made the
// first time its key shows, updated in place while the key stays, and let go once the key is gone,
// so a row keeps its widget, focus and hover across updates. The rows' order follows the items'.
template <typename Key, typename Row>
class KeyedRows {
 public:
  using Entry = std::pair<Key, Row*>;

  // Brings the rows in line with `items`, in their order. `keyOf(item)` names an item's key;
  // `make(item)` gives the row for a key not shown yet; `update(item, row)` runs for every item's
  // row, new or kept; `drop(row)` runs on a row whose key is gone, just before it is destroyed.
  // Returns whether the order of the rows changed (a row made or dropped changes it).
  template <typename Items, typename KeyOf, typename Make, typename Update, typename Drop>
  bool sync(const Items& items, KeyOf keyOf, Make make, Update update, Drop drop) {
    std::vector<Entry> order;
    std::set<Key> seen;
    for (const auto& item : items) {
      const Key key = keyOf(item);
      seen.insert(key);
      auto& row = rows_[key];
      if (!row) row = make(item);
      update(item, *row);
      order.emplace_back(key, row.get());
    }
    for (auto it = rows_.begin(); it != rows_.end();) {
      if (seen.contains(it->first)) {
        ++it;
        continue;
      }
      drop(*it->second);
      it = rows_.erase(it);
    }
    if (order == ordered_) return false;
    ordered_ = std::move(order);
    return true;
  }

  // Runs `each(row)` on every row, in no particular order (to unparent them all, say).
  template <typename Each>
  void forEach(Each each) {
    for (auto& [key, row] : rows_) each(*row);
  }

  // The rows in the items' order, each with its key.
  const std::vector<Entry>& ordered() const { return ordered_; }
  std::vector<Row*> orderedRows() const {
    std::vector<Row*> rows;
    rows.reserve(ordered_.size());
    for (const auto& [key, row] : ordered_) rows.push_back(row);
    return rows;
  }
  std::size_t size() const { return ordered_.size(); }
  bool empty() const { return ordered_.empty(); }

 private:
  std::map<Key, std::unique_ptr<Row>> rows_;
  std::vector<Entry> ordered_;
};

}  // namespace velmora::kit
