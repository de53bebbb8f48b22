#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

// The browser-neutral record of an imported sidebar, which every browser reader builds and the
// import operations turn into Nests; also the program's own sidebar file.
namespace velmora_import::file {

// A tab or a folder. Folders nest to any depth in memory.
struct Item {
  struct Tab {
    std::string title;
    std::string url;
    friend bool operator==(const Tab&, const Tab&) = default;
  };
  struct Folder {
    std::optional<std::string> name;
    std::vector<Item> items;
    friend bool operator==(const Folder&, const Folder&) = default;
  };
  std::variant<Tab, Folder> value;
  friend bool operator==(const Item&, const Item&) = default;
};

// One space of the source browser; each becomes one Nest.
struct Space {
  std::optional<std::string> name;
  std::optional<std::string> emoji;
  std::uint32_t profile{};
  std::vector<Item> pinned;
  friend bool operator==(const Space&, const Space&) = default;
};

// The favourites of one source profile.
struct FavoriteGroup {
  std::uint32_t profile{};
  std::vector<Item> items;
  friend bool operator==(const FavoriteGroup&, const FavoriteGroup&) = default;
};

inline constexpr const char* sidebarFormat = "velmora-sidebar";
inline constexpr std::uint32_t sidebarVersion = 1;

struct SidebarFile {
  std::string format;
  std::uint32_t version{};
  std::string source;  // "arc", "chrome" or "safari"; informational
  std::vector<Space> spaces;
  std::vector<FavoriteGroup> favorites;
  friend bool operator==(const SidebarFile&, const SidebarFile&) = default;

  // A record of the current format and version. (Named with a trailing underscore: `new` is
  // a keyword.)
  static SidebarFile new_(std::string source, std::vector<Space> spaces, std::vector<FavoriteGroup> favorites) {
    return SidebarFile{sidebarFormat, sidebarVersion, std::move(source), std::move(spaces), std::move(favorites)};
  }
};

}  // namespace velmora_import::file
