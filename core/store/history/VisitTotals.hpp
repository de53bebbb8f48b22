#pragma once

#include <cstdint>
#include <unordered_map>

// Every page's number of visits and latest visit, kept in memory so that ranking history does not
// read every visit on each key press. Whoever keeps one must bring it up to date on every write
// that adds or removes visits, or drop it and read it afresh.
namespace velmora_store::history {

struct PageTotals {
  std::uint32_t visits = 0;  // stops at the largest value rather than wrapping
  std::int64_t last_visit_ms = 0;
  friend bool operator==(const PageTotals&, const PageTotals&) = default;
};

class VisitTotals {
 public:
  // Counts one more visit of the page.
  void add(std::int64_t itemId, std::int64_t visitedAtMs);
  // Forgets the page with all its visits.
  void erase(std::int64_t itemId) { byItem_.erase(itemId); }
  // Nothing for a page without visits.
  const PageTotals* find(std::int64_t itemId) const;
  const std::unordered_map<std::int64_t, PageTotals>& all() const { return byItem_; }

 private:
  std::unordered_map<std::int64_t, PageTotals> byItem_;
};

}  // namespace velmora_store::history
