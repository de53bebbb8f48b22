#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string_view>
#include <vector>

#include "interface/types/PageRecords.hpp"
#include "interface/types/SessionRecords.hpp"
#include "interface/types/TabRecords.hpp"
#include "interface/wire/Codec.hpp"

// What the wire decoder's fuzz targets run on each input, shared with the test that replays the
// kept corpus. One target per kind of argument the core's entries decode from the shell. Beyond
// not crashing, each checks what must hold for every input: a value the core's strict reading
// accepts is written back as the very same bytes, and a value the shell's lenient reading mends
// is one the strict reading takes and writes back unchanged.
namespace velmora_fuzz::wire {

inline void require(bool holds) {
  if (!holds) std::abort();
}

template <class T>
void round_trip(std::string_view input) {
  namespace vi = velmora_interface;
  const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
  if (const auto strict = vi::decode<T>(bytes, vi::ReadMode::core)) {
    const auto again = vi::encode(*strict);
    require(std::ranges::equal(again, bytes));
  }
  if (const auto lenient = vi::decode<T>(bytes, vi::ReadMode::shell)) {
    const auto written = vi::encode(*lenient);
    const auto reread = vi::decode<T>(written, vi::ReadMode::core);
    require(reread.has_value());
    require(vi::encode(*reread) == written);
  }
}

// The windows of a session save.
inline void session_save(std::string_view bytes) {
  round_trip<std::vector<velmora_interface::SessionWindowSave>>(bytes);
}

// A list of tab entries, as the tab search and the memory rules take it.
inline void tab_entries(std::string_view bytes) { round_trip<std::vector<velmora_interface::TabEntry>>(bytes); }

// The items of a page's context menu.
inline void page_menu_items(std::string_view bytes) { round_trip<std::vector<velmora_interface::PageMenuItem>>(bytes); }

}  // namespace velmora_fuzz::wire
