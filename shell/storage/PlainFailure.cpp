/*
 * Picks the user's sentence for a failed change: first by the failure's state and kind, then by
 * the SQLite code name in its text.
 */
#include "shell/storage/PlainFailure.hpp"

#include <array>
#include <string_view>
#include <utility>

namespace velmora {

std::string plainFailure(const StorageFailure& failure) {
  if (failure.isClosed()) return "Velmora's database didn't open when Velmora started.";
  // Only the kind `failed` gets past here, so the lookup below never sees another kind's text.
  if (failure.kind() != StorageFailure::Kind::failed) return "Velmora's database refused the change.";
  // The store names SQLite's primary result codes.
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 7> reasons{{
      {"SQLITE_FULL", "The disk is full. Make some room on it, then try again."},
      {"SQLITE_IOERR", "The disk couldn't be read or written. Try again."},
      {"SQLITE_READONLY", "Velmora's database can't be written to."},
      {"SQLITE_PERM", "Velmora's database can't be written to."},
      {"SQLITE_BUSY", "Velmora's database was busy. Try again."},
      {"SQLITE_LOCKED", "Velmora's database was busy. Try again."},
      {"SQLITE_CORRUPT", "Velmora's database is damaged."},
  }};
  const std::string code = failure.text();
  // Names must match exactly: "SQLITE_FULL" finds its sentence, while a longer name such as
  // "SQLITE_IOERR_READ" falls through to the general one.
  for (const auto& [name, sentence] : reasons)
    if (code == name) return std::string(sentence);
  return "Velmora's database couldn't make the change. Try again.";
}

}  // namespace velmora
