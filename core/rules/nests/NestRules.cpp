/*
 * Steps between Nests, picks the one to show after a delete, cleans and checks names, and words
 * the memory figure of a group of tabs. Stepping and neighbour lookup are left to the shared tab
 * list helpers. nest_name builds on clean_name, so names are compared only after trimming and
 * cutting.
 */
#include "core/rules/nests/NestRules.hpp"

#include <algorithm>

#include "core/rules/memory/MemoryFigure.hpp"
#include "core/rules/tabs/ListSteps.hpp"
#include "core/rules/text/Text.hpp"

namespace velmora_core::nests {

std::optional<std::string> adjacent_nest(const std::vector<std::string>& ids, const std::optional<std::string>& current,
                                         velmora_interface::TabStep step) {
  return tabs::wrappedStep(ids, current, step);
}

std::optional<std::string> nest_after_delete(const std::vector<std::string>& ids,
                                             const std::optional<std::string>& current, std::string_view deleting) {
  // A window showing some other Nest, or none, keeps what it has. The list must still contain the
  // deleted id, since the neighbour is found from its position.
  if (!current || *current != deleting) return current;
  const auto at = tabs::firstIndex(ids, deleting);
  if (!at) return current;
  return tabs::neighbourOf(ids, *at);
}

std::optional<std::string> clean_name(std::string_view typed) {
  // Working on scalars rather than bytes means the cut can't split a UTF-8 sequence.
  std::u32string name = text::scalars(text::trimWhiteSpace(typed));
  // The cut may land just after a space inside the name, so white space at the end is removed
  // again below.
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
  // An empty optional keeps "no known figure" apart from a known sum of 0 bytes.
  std::optional<std::uint64_t> sum;
  for (const auto& tab : tabs) {
    if (tab.rest == TabRest::resting || !tab.bytes) continue;
    sum = memory::saturatingAdd(sum.value_or(0), *tab.bytes);
  }
  if (!sum) return std::nullopt;
  return memory::memory_figure(*sum);
}

}  // namespace velmora_core::nests
