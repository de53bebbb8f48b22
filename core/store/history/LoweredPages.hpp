#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/rules/history/QueryMatch.hpp"

// Every stored page's title and address, lower-cased once, so that ranking history against typed
// words neither reads nor lower-cases every page on each key press. Whoever keeps one must bring it
// up to date on every write that adds, renames or removes pages, or drop it and read it afresh.
namespace velmora_store::history {

struct LoweredPage {
  std::int64_t item_id = 0;
  std::string title;  // lower-cased
  std::string url;    // lower-cased
  // A hash of the address as stored, cut before its first "#": a cheap first test of whether the
  // page is one of the addresses to leave out (a match is confirmed against the stored address).
  std::size_t plain_key = 0;
  // The site of the stored address (its host without "www.", lower-cased in ASCII); none when the
  // address is not a web address with a host.
  std::optional<std::string> site;
  // The ASCII characters that alone match the page on the history page, from the lowered texts:
  // every search begins with one character, which then needs no pass over the texts.
  velmora_core::history::SingleCharacters single_characters;
};

class LoweredPages {
 public:
  // The key of an address as `plain_key` holds it.
  static std::size_t key_of(std::string_view url);

  // Adds the page or replaces what is kept of it.
  void put(std::int64_t itemId, std::string_view title, std::string_view url);
  void erase(std::int64_t itemId);
  bool contains(std::int64_t itemId) const { return slotOf_.contains(itemId); }
  const std::vector<LoweredPage>& all() const { return pages_; }

 private:
  std::vector<LoweredPage> pages_;
  std::unordered_map<std::int64_t, std::size_t> slotOf_;
};

}  // namespace velmora_store::history
