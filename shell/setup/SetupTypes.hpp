#pragma once

#include <compare>
#include <cstdint>

namespace velmora::setup {

// A step of the first run, in order.
enum class Step : std::uint8_t { importing, makeDefault, budget };

// The browser being imported from; chooses the words.
enum class Browser : std::uint8_t { arc, chrome, safari };

// Where a list came from: Arc's own data, a sidebar file saved by Velmora Exporter, Chrome's
// profiles, a Safari export file.
enum class Source : std::uint8_t { arc, file, chrome, safari };

// One tick row of the list card: the favourites, or the imported Nest at an index of the import.
struct Row {
  enum class Kind : std::uint8_t { nest, favorites };
  Kind kind = Kind::favorites;
  int index = 0;

  static Row nest(int index) { return Row{Kind::nest, index}; }
  static Row favorites() { return Row{Kind::favorites, 0}; }
  bool isFavorites() const { return kind == Kind::favorites; }
  friend auto operator<=>(const Row&, const Row&) = default;
};

// What an applied import made.
struct Figures {
  int nests = 0;
  int folders = 0;
  int favorites = 0;
  int tabs = 0;
  friend bool operator==(const Figures&, const Figures&) = default;
};

}  // namespace velmora::setup
