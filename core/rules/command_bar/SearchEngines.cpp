/*
 * Keeps the search engines in one constant table and answers every lookup by walking it. A search
 * address is the engine's prefix from that table followed by the form-encoded text, so the prefix
 * must end where the search words begin.
 */
#include "core/rules/command_bar/SearchEngines.hpp"

#include <array>

namespace velmora_core::command_bar {

namespace vi = velmora_interface;

namespace {

struct EngineRow {
  vi::SearchEngine engine;
  std::string_view id;
  std::string_view name;
  std::string_view queryPrefix;  // the engine's published web-search address up to the words
};

// Row order matters: search_engines lists the rows as they stand, and rowOf falls back to the
// first one, which is also the engine search_engine returns for an unknown id.
constexpr std::array<EngineRow, 6> engineTable{{
    {vi::SearchEngine::google, "google", "Google", "https://www.google.com/search?q="},
    {vi::SearchEngine::bing, "bing", "Bing", "https://www.bing.com/search?q="},
    {vi::SearchEngine::braveSearch, "brave", "Brave Search", "https://search.brave.com/search?q="},
    {vi::SearchEngine::duckDuckGo, "duckduckgo", "DuckDuckGo", "https://duckduckgo.com/?q="},
    {vi::SearchEngine::ecosia, "ecosia", "Ecosia", "https://www.ecosia.org/search?q="},
    {vi::SearchEngine::startpage, "startpage", "Startpage", "https://www.startpage.com/sp/search?query="},
}};

// The reference stays valid because the table lives as long as the program; a value without a row
// gets the first row.
const EngineRow& rowOf(vi::SearchEngine engine) {
  for (const EngineRow& row : engineTable) {
    if (row.engine == engine) return row;
  }
  return engineTable.front();
}

}  // namespace

std::vector<vi::SearchEngineInfo> search_engines() {
  std::vector<vi::SearchEngineInfo> engines;
  engines.reserve(engineTable.size());
  for (const EngineRow& row : engineTable) engines.push_back({row.engine, std::string(row.id), std::string(row.name)});
  return engines;
}

vi::SearchEngine search_engine(std::string_view id) {
  for (const EngineRow& row : engineTable) {
    if (row.id == id) return row.engine;
  }
  return vi::SearchEngine::google;
}

std::string form_encode(std::string_view text) {
  static constexpr char hex[] = "0123456789ABCDEF";
  std::string out;
  // Three bytes for one is the worst case, so the string never has to grow while it is filled.
  out.reserve(text.size() * 3);
  for (const char c : text) {
    // Unsigned, because a negative char would shift to a negative index into hex.
    const auto byte = static_cast<unsigned char>(c);
    if ((byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') || byte == '-' ||
        byte == '.' || byte == '_' || byte == '~') {
      out += c;
    } else if (byte == ' ') {
      out += '+';
    } else {
      // High half first: the UTF-8 bytes C3 A9 become "%C3%A9". A typed "+" becomes "%2B", which
      // keeps it apart from an encoded space.
      out += '%';
      out += hex[byte >> 4];
      out += hex[byte & 0x0F];
    }
  }
  return out;
}

std::string search_address(vi::SearchEngine engine, std::string_view text) {
  std::string address(rowOf(engine).queryPrefix);
  address += form_encode(text);
  return address;
}

}  // namespace velmora_core::command_bar
