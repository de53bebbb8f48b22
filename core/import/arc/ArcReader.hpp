#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

#include "core/import/file/SidebarFile.hpp"
#include "core/import/json/ReadOptions.hpp"

// Arc's StorableSidebar.json turned into a sidebar record with the source "arc": its spaces with
// their pinned trees, and its favourites as one group per profile. No input or output of its own.
namespace velmora_import::arc {

struct Counts {
  std::uint32_t spaces{};
  std::uint32_t pinnedTabs{};  // tabs of all pinned lists, inside folders too
  std::uint32_t folders{};     // folders at every depth, pinned and favourite
  std::uint32_t favorites{};   // tabs of all favourite groups, inside folders too
  std::uint32_t skipped{};
  friend bool operator==(const Counts&, const Counts&) = default;
};

struct Parsed {
  file::SidebarFile file;
  Counts counts;
  friend bool operator==(const Parsed&, const Parsed&) = default;
};

// The record and its counts, or a failure text: the version test's message, the JSON failure
// wording, "no sidebar container" or one of the favourites list texts.
// Only the members the record is made of are kept; every other member is still checked to be JSON.
std::expected<Parsed, std::string> parse(std::string_view bytes, const json::ReadOptions& options = {});

}  // namespace velmora_import::arc
