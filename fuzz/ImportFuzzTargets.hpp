#pragma once

#include <cstdlib>
#include <string_view>

#include "core/import/arc/ArcReader.hpp"
#include "core/import/archive/BookmarksArchive.hpp"
#include "core/import/chrome/ChromeReader.hpp"
#include "core/import/file/SidebarJson.hpp"
#include "core/import/operations/ImportFrom.hpp"
#include "core/import/safari/SafariFavorites.hpp"

// What the fuzz targets run on each input, shared with the test that replays the kept corpus.
// Beyond not crashing, each checks what must hold for every input: a record that a reader
// accepts is written as a sidebar file and read back unchanged, and imports without failing.
namespace velmora_fuzz {

inline void require(bool holds) {
  if (!holds) std::abort();
}

inline void round_trip(const velmora_import::file::SidebarFile& record) {
  const auto written = velmora_import::file::to_json(record);
  require(written.has_value());
  require(velmora_import::file::from_json(*written) == record);
  const auto imported = velmora_core::import::import_from(record, {{"Taken", "taken 2"}, "Untitled", ""});
  require(imported.nests.size() == record.spaces.size());
}

// The readers keep only the members they read; the JSON library alone, keeping every value, must
// give the same record, counts and failure wording, line and column included.
inline const velmora_import::json::ReadOptions everyValue{velmora_import::json::Document::Reading::libraryOnly,
                                                          velmora_import::json::Keeping::everything};

inline void sidebar_file(std::string_view bytes) {
  if (const auto record = velmora_import::file::from_json(bytes)) round_trip(*record);
}

inline void chrome(std::string_view bytes) {
  if (const auto profiles = velmora_import::chrome::profiles(bytes)) {
    require(profiles->list.size() <= 21);
  }
  auto bar = velmora_import::chrome::bookmark_bar(bytes);
  require(bar == velmora_import::chrome::bookmark_bar(bytes, everyValue));
  if (bar) {
    const velmora_import::chrome::ChromeProfile profile{std::nullopt,
                                                        {velmora_import::chrome::ProfileFolder::Default{}}};
    round_trip(velmora_import::chrome::sidebar({{profile, std::move(*bar)}}));
  }
}

inline void arc(std::string_view bytes) {
  const auto parsed = velmora_import::arc::parse(bytes);
  require(parsed == velmora_import::arc::parse(bytes, everyValue));
  if (parsed) round_trip(parsed->file);
}

inline void zip(std::string_view bytes) {
  const auto entry = velmora_import::archive::bookmarks_entry(bytes);
  if (entry) {
    if (const auto* page = std::get_if<std::string>(&*entry)) require(page->size() <= 64u * 1024 * 1024);
  }
}

inline void safari(std::string_view bytes) {
  const auto outcome = velmora_import::safari::favorites(bytes);
  if (!outcome) return;
  if (const auto* found = std::get_if<velmora_import::safari::Favorites>(&*outcome)) {
    round_trip(velmora_import::safari::sidebar(found->items));
  }
}

}  // namespace velmora_fuzz
