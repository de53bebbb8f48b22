#include "shell/storage/CommandBarPage.hpp"

#include <glib.h>

namespace velmora {

// What GLib's parser takes, without the blanks and control characters that an address never holds
// unescaped (the parser lets some of them through).
bool CommandBarPage::isAddress(std::string_view text) {
  for (unsigned char c : text) {
    if (c <= 0x20 || c == 0x7f) return false;
  }
  return g_uri_is_valid(std::string(text).c_str(), G_URI_FLAGS_NONE, nullptr);
}

std::vector<CommandBarPage> CommandBarPage::fromHits(const std::vector<velmora_interface::HistoryHit>& hits) {
  std::vector<CommandBarPage> pages;
  pages.reserve(hits.size());
  for (const auto& hit : hits) {
    if (!isAddress(hit.url)) continue;
    pages.push_back(CommandBarPage{hit.url, hit.title});
  }
  return pages;
}

}  // namespace velmora
