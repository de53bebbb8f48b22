#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace velmora_import::json {

// Whether two member names are the same. Names are short and compared for every member a reader
// looks at, so byte by byte in place rather than through a call.
inline bool same_name(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

// What of a document a reader reads, so that a large document holds no node for the members the
// reader passes over. A value is read by a record, numbered by its place in `records`; `whole`
// keeps the value and everything below it. For an object, a record lists the members that are
// read, each with the record of its value; every other member is still checked to be well-formed
// JSON but leaves nothing in the document, so the object's size counts only the members read.
// For an array, `elements` is the record of each element. Scalars are always kept, and a value
// of another kind than a record was written for keeps what that record says of its own kind: an
// array read by an object's record keeps all its elements, an object read by an array's record
// keeps no members. A reader that fails at such a value's own place needs no more of it.
struct Selection {
  static constexpr std::uint8_t whole = 0;

  struct Member {
    std::string_view name;
    std::uint8_t record{whole};
  };

  struct Record {
    std::span<const Member> members;
    std::uint8_t elements{whole};

    // The member of that name, or nothing when the record does not read it.
    const Member* find(std::string_view name) const {
      for (const Member& member : members) {
        if (same_name(member.name, name)) return &member;
      }
      return nullptr;
    }
  };

  std::span<const Record> records;  // records[whole] stands for the whole value and is not read
  std::uint8_t root{whole};
};

}  // namespace velmora_import::json
