#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace velmora::connections {

// The identity of one record of the traffic log: a row the store keeps (its positive row id) or a
// record of this launch kept in memory (negative ids: -1, -2, … in the order they were made). The
// same number in the two places names two different records.
struct ConnectionID {
  enum class Place : std::uint8_t { stored, memory };

  Place place = Place::stored;
  std::int64_t id = 0;

  static ConnectionID stored(std::int64_t id) { return {Place::stored, id}; }
  static ConnectionID memory(std::int64_t id) { return {Place::memory, id}; }

  friend bool operator==(const ConnectionID&, const ConnectionID&) = default;
};

}  // namespace velmora::connections

template <>
struct std::hash<velmora::connections::ConnectionID> {
  std::size_t operator()(const velmora::connections::ConnectionID& value) const noexcept {
    const std::size_t place = static_cast<std::size_t>(value.place);
    return place * 0x9e3779b97f4a7c15ULL ^ std::hash<std::int64_t>{}(value.id);
  }
};
