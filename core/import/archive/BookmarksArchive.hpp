#pragma once

#include <expected>
#include <string>
#include <string_view>
#include <variant>

// A minimal ZIP reader for the browsing-data export: finds the one bookmarks page through the
// central directory and returns its bytes. Stored and DEFLATE entries only; ZIP64, split
// archives and encrypted entries are refused.
namespace velmora_import::archive {

// The archive holds no bookmarks page.
struct NoBookmarksEntry {
  friend bool operator==(const NoBookmarksEntry&, const NoBookmarksEntry&) = default;
};

// The page's bytes, no bookmarks page, or a failure text.
using EntryOutcome = std::variant<std::string, NoBookmarksEntry>;
std::expected<EntryOutcome, std::string> bookmarks_entry(std::string_view archive);

// A name of at least 5 bytes ending in ".html" (any letter case), not inside "__MACOSX/".
bool is_bookmarks_name(std::string_view name);

}  // namespace velmora_import::archive
