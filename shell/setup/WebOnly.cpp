/*
 * Narrows what an import reader returned down to web pages. Both list filters rest on the same
 * address check, keep the input order, and count what they drop, so a caller can tell how much was
 * left out.
 */
#include "shell/setup/WebOnly.hpp"

#include <algorithm>
#include <cctype>

namespace velmora::setup {

namespace vi = velmora_interface;

std::optional<browser::Url> webAddress(const std::string& text) {
  auto url = browser::Url::parse(text);
  if (!url) return std::nullopt;
  // The comparison runs on a lower-cased copy, so a scheme's case cannot decide the result.
  std::string scheme = url->scheme();
  std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (scheme != "http" && scheme != "https") return std::nullopt;
  return url;
}

WebEntries webEntries(const std::vector<vi::ImportEntry>& entries) {
  WebEntries out;
  // Counting is a side effect of the test, so it runs exactly once per tab: a folder with an
  // https, a file and an http tab keeps two and adds one to skipped.
  auto keep = [&](const std::string& url) {
    if (webAddress(url)) return true;
    ++out.skipped;
    return false;
  };
  for (const auto& entry : entries) {
    if (const auto* tab = std::get_if<vi::ImportEntry::Tab>(&entry.value)) {
      if (keep(tab->url)) out.entries.push_back(entry);
      continue;
    }
    const auto& folder = std::get<vi::ImportEntry::Folder>(entry.value);
    vi::ImportEntry::Folder kept{folder.name, {}};
    for (const auto& tab : folder.tabs) {
      if (keep(tab.url)) kept.tabs.push_back(tab);
    }
    out.entries.push_back(vi::ImportEntry{std::move(kept)});
  }
  return out;
}

WebPins webPins(const std::vector<vi::ImportTab>& favorites) {
  WebPins out;
  for (const auto& favorite : favorites) {
    if (auto url = webAddress(favorite.url)) {
      out.pages.emplace_back(std::move(*url), favorite.title);
    } else {
      ++out.skipped;
    }
  }
  return out;
}

}  // namespace velmora::setup
