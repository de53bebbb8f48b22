#pragma once

#include <optional>
#include <string>

namespace velmora::browser {

// A tab's find-in-page state: the words, whether the last search found them, and the count text
// the find bar shows (none when nothing is to be shown).
struct FindState {
  std::string words;
  bool found = false;
  std::optional<std::string> label;

  friend bool operator==(const FindState&, const FindState&) = default;
};

}  // namespace velmora::browser
