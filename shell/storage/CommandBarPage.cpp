/*
 * Turns history hits from the store into command bar pages, dropping those without an absolute
 * address.
 */
#include "shell/storage/CommandBarPage.hpp"

#include "shell/base/AbsoluteAddress.hpp"

namespace velmora::storage {

std::vector<CommandBarPage> CommandBarPage::fromHits(const std::vector<velmora_interface::HistoryHit>& hits) {
  std::vector<CommandBarPage> pages;
  // Room for every hit, so push_back never reallocates.
  pages.reserve(hits.size());
  for (const auto& hit : hits) {
    if (!base::isAbsoluteAddress(hit.url)) continue;
    pages.push_back(CommandBarPage{hit.url, hit.title});
  }
  return pages;
}

}  // namespace velmora::storage
