/*
 * Turns addresses, titles and times into what history keeps and shows. An address passes visit_url
 * to count as a visit, and the recent list is rebuilt in two steps: recent_after_visit puts the
 * page in front, then recent_after_title fills in its title. Both return a new list and leave the
 * one given untouched. Retention rests on a single table that maps ids, names and lengths in days.
 */
#include "core/rules/history/HistoryRules.hpp"

#include <algorithm>
#include <limits>

#include "core/rules/text/ShownText.hpp"
#include "core/rules/text/Text.hpp"

namespace velmora_core::history {

namespace vi = velmora_interface;

namespace {

constexpr std::int64_t dayMs = 86'400'000;
constexpr std::size_t mostRecentPages = 10;
constexpr std::size_t longestName = 60;

struct KeepRow {
  vi::KeepHistory keep;
  std::string_view id;
  std::string_view name;
  std::int64_t days;
};

constexpr KeepRow keepRows[] = {
    {vi::KeepHistory::day, "day", "One day", 1},
    {vi::KeepHistory::week, "week", "One week", 7},
    {vi::KeepHistory::month, "month", "One month", 30},
    {vi::KeepHistory::year, "year", "One year", 365},
};

const KeepRow& rowOf(vi::KeepHistory keep) {
  for (const auto& row : keepRows) {
    if (row.keep == keep) return row;
  }
  // A value outside the table falls back to the year row by position, so the year must stay at
  // index 3.
  return keepRows[3];
}

// Without a "#", find gives npos and substr keeps the whole address.
std::string_view baseOf(std::string_view address) { return address.substr(0, address.find('#')); }

std::int64_t saturatingSubtract(std::int64_t a, std::int64_t b) {
  std::int64_t result = 0;
  if (!__builtin_sub_overflow(a, b, &result)) return result;
  // Subtracting a positive number can only overflow downwards and a negative one only upwards, so
  // the sign of b picks the limit.
  return b > 0 ? std::numeric_limits<std::int64_t>::min() : std::numeric_limits<std::int64_t>::max();
}

}  // namespace

std::optional<std::string> visit_url(const std::optional<std::string>& previous, std::string_view current) {
  const std::string_view base = baseOf(current);
  const std::size_t colon = base.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  const std::string_view scheme = base.substr(0, colon);
  if (!text::asciiEqualIgnoringCase(scheme, "http") && !text::asciiEqualIgnoringCase(scheme, "https")) {
    return std::nullopt;
  }
  if (base.size() > longestRecordedAddress) return std::nullopt;
  if (previous && baseOf(*previous) == base) return std::nullopt;
  return std::string(base);
}

std::string clean_title(std::string_view title) {
  std::u32string scalars = text::scalars(text::trimWhiteSpace(title));
  // Cutting decoded scalars rather than bytes cannot split a UTF-8 sequence. The cut may leave
  // white space at the end, hence the second trim.
  if (scalars.size() > longestTitle) scalars.resize(longestTitle);
  return text::trimWhiteSpace(text::toUtf8(scalars));
}

std::string fitted_title(std::string_view title) {
  return text::fitted(clean_title(text::without_controls(title)), longestTitle);
}

std::string shown_title(std::string_view title) {
  std::string fitted = fitted_title(title);
  if (!text::has_visible(fitted)) return {};
  return fitted;
}

std::string recent_name(std::string_view url, std::string_view title) {
  std::u32string name = text::joinedWords(title);
  if (name.empty()) {
    std::string_view rest = url;
    if (const std::size_t mark = rest.find("://"); mark != std::string_view::npos) rest.remove_prefix(mark + 3);
    name = text::scalars(rest);
  }
  if (name.size() > longestName) {
    // Keeps 59 characters so that the ellipsis brings the name to exactly 60.
    name.resize(longestName - 1);
    name.push_back(U'\u2026');
  }
  return text::toUtf8(name);
}

std::vector<vi::RecentPage> recent_after_visit(const std::vector<vi::RecentPage>& pages, std::string_view url) {
  auto known = std::find_if(pages.begin(), pages.end(), [&](const vi::RecentPage& page) { return page.url == url; });
  std::vector<vi::RecentPage> list;
  list.reserve(std::min(pages.size() + 1, mostRecentPages));
  // A page seen before keeps its title, so its entry isn't blank until a new title arrives.
  list.push_back(vi::RecentPage{std::string(url), known == pages.end() ? std::string() : known->title});
  for (const auto& page : pages) {
    // With ten pages and a new address, the first nine follow it and the tenth drops out.
    if (list.size() == mostRecentPages) break;
    if (page.url != url) list.push_back(page);
  }
  return list;
}

std::vector<vi::RecentPage> recent_after_title(const std::vector<vi::RecentPage>& pages, std::string_view url,
                                               std::string_view title) {
  const std::string trimmed = text::trimWhiteSpace(title);
  std::vector<vi::RecentPage> list = pages;
  // A blank title leaves the stored one in place.
  if (trimmed.empty()) return list;
  for (auto& page : list) {
    if (page.url == url) page.title = trimmed;
  }
  return list;
}

vi::KeepHistory keep_history(std::string_view id) {
  for (const auto& row : keepRows) {
    if (row.id == id) return row.keep;
  }
  return vi::KeepHistory::year;
}

std::vector<vi::KeepHistoryChoice> keep_history_choices() {
  std::vector<vi::KeepHistoryChoice> choices;
  for (const auto& row : keepRows) choices.push_back({row.keep, std::string(row.id), std::string(row.name)});
  return choices;
}

std::int64_t history_prune_before(std::int64_t nowMs, vi::KeepHistory keep) {
  return saturatingSubtract(nowMs, rowOf(keep).days * dayMs);
}

bool history_prune_due(std::int64_t lastPruneMs, std::int64_t nowMs) {
  // A difference of exactly 86,400,000 ms is due. If the clock was set back, the difference is
  // negative and nothing is due.
  return saturatingSubtract(nowMs, lastPruneMs) > dayMs - 1;
}

bool history_keep_shortens(vi::KeepHistory from, vi::KeepHistory to) { return rowOf(to).days < rowOf(from).days; }

}  // namespace velmora_core::history
