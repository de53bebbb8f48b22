#include "core/rules/nests/NestRules.hpp"

#include <algorithm>

#include "core/rules/memory/MemoryFigure.hpp"
#include "core/rules/text/Text.hpp"

namespace velmora_core::nests {

namespace {

std::optional<std::size_t> indexOf(const std::vector<std::string>& ids, std::string_view id) {
  const auto found = std::find(ids.begin(), ids.end(), id);
  if (found == ids.end()) return std::nullopt;
  return static_cast<std::size_t>(found - ids.begin());
}

}  // namespace

std::optional<std::string> adjacent_nest(const std::vector<std::string>& ids, const std::optional<std::string>& current,
                                         velmora_interface::TabStep step) {
  const std::size_t n = ids.size();
  if (n == 0) return std::nullopt;
  const bool forward = step == velmora_interface::TabStep::next;
  const auto at = current ? indexOf(ids, *current) : std::nullopt;
  if (!at) return forward ? ids.front() : ids.back();
  return forward ? ids[(*at + 1) % n] : ids[(*at + n - 1) % n];
}

std::optional<std::string> nest_after_delete(const std::vector<std::string>& ids,
                                             const std::optional<std::string>& current, std::string_view deleting) {
  if (!current || *current != deleting) return current;
  const auto at = indexOf(ids, deleting);
  if (!at) return current;
  if (*at + 1 < ids.size()) return ids[*at + 1];
  if (*at > 0) return ids[*at - 1];
  return std::nullopt;
}

std::optional<std::string> clean_name(std::string_view typed) {
  std::u32string name = text::scalars(text::trimWhiteSpace(typed));
  if (name.size() > maxNameLength) name.resize(maxNameLength);
  while (!name.empty() && text::isWhiteSpace(name.back())) name.pop_back();
  if (name.empty()) return std::nullopt;
  return text::toUtf8(name);
}

std::optional<std::string> nest_name(std::string_view input, const std::vector<std::string>& others) {
  auto name = clean_name(input);
  if (!name) return std::nullopt;
  const std::string lowered = text::toLower(*name);
  for (const std::string& other : others) {
    if (text::toLower(text::trimWhiteSpace(other)) == lowered) return std::nullopt;
  }
  return name;
}

std::optional<std::string> tabs_figure(const std::vector<velmora_interface::NestTabUse>& tabs) {
  using velmora_interface::TabRest;
  const bool allResting = !tabs.empty() && std::all_of(tabs.begin(), tabs.end(),
                                                       [](const auto& tab) { return tab.rest == TabRest::resting; });
  if (allResting) return "resting";
  std::optional<std::uint64_t> sum;
  for (const auto& tab : tabs) {
    if (tab.rest == TabRest::resting || !tab.bytes) continue;
    sum = memory::saturatingAdd(sum.value_or(0), *tab.bytes);
  }
  if (!sum) return std::nullopt;
  return memory::memory_figure(*sum);
}

}  // namespace velmora_core::nests
