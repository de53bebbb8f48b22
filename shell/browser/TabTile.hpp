#pragma once

#include <string>
#include <string_view>
#include <variant>

namespace velmora::browser {

// What a tab's tile shows: a letter on a tinted tile, or the product mark.
struct TabTile {
  struct Letter {
    std::string text;
    bool operator==(const Letter&) const = default;
  };
  struct Mark {
    bool operator==(const Mark&) const = default;
  };
  std::variant<Letter, Mark> value;
  bool operator==(const TabTile&) const = default;

  static TabTile letter(std::string text) { return TabTile{Letter{std::move(text)}}; }
  static TabTile mark() { return TabTile{Mark{}}; }
  bool isMark() const { return std::holds_alternative<Mark>(value); }
};

// The first user-perceived character of the title after what is drawn as nothing (default-ignorable
// characters such as an isolate or a zero-width space), upper-cased; empty for a title without one.
// Text that is not valid UTF-8 gives the empty letter.
std::string tileLetter(std::string_view title);

}  // namespace velmora::browser
