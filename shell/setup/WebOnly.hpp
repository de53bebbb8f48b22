#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "interface/types/ImportRecords.hpp"
#include "shell/browser/Url.hpp"

// Another program's files bring only web pages into the browser: an address with any scheme but
// http or https (a script, a local file) never becomes a tab or a pinned tab, whatever the reader
// that made the entry let through.
namespace velmora::setup {

// The address when it parses and its scheme is http or https.
std::optional<browser::Url> webAddress(const std::string& text);

struct WebEntries {
  std::vector<velmora_interface::ImportEntry> entries;
  // Tabs left out, folders' tabs included.
  int skipped = 0;
};
// The entries with every tab left out that is no web address; folders stay, also when emptied.
WebEntries webEntries(const std::vector<velmora_interface::ImportEntry>& entries);

struct WebPins {
  std::vector<std::pair<browser::Url, std::string>> pages;
  int skipped = 0;
};
// The favourites that are web addresses, as (address, title) pairs in order.
WebPins webPins(const std::vector<velmora_interface::ImportTab>& favorites);

}  // namespace velmora::setup
