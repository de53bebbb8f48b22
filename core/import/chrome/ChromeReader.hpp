#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/import/file/SidebarFile.hpp"
#include "core/import/json/ReadOptions.hpp"

// Chrome's profile list ("Local State") and each profile's bookmarks bar ("Bookmarks",
// "AccountBookmarks"), turned into a sidebar record with one space per profile. No input or
// output of its own: the import operation reads the files.
namespace velmora_import::chrome {

// A profile's folder inside Chrome's folder: "Default" or "Profile 1" to "Profile 20". These are
// the only folder names an import builds from file contents.
struct ProfileFolder {
  struct Default {
    auto operator<=>(const Default&) const = default;
  };
  struct Profile {
    std::uint8_t number;  // 1 to 20
    auto operator<=>(const Profile&) const = default;
  };
  std::variant<Default, Profile> value;
  // Default first, then the profiles by number.
  auto operator<=>(const ProfileFolder&) const = default;

  static std::optional<ProfileFolder> from_key(std::string_view key);
  std::string name() const;
};

// A profile while the list is being ordered.
struct Found {
  std::string sortKey;
  std::optional<std::string> name;
  ProfileFolder folder;
};

struct ChromeProfile {
  std::optional<std::string> name;
  ProfileFolder folder;
  friend bool operator==(const ChromeProfile&, const ChromeProfile&) = default;
};

struct Profiles {
  std::vector<ChromeProfile> list;  // in import order
  std::uint32_t ignored{};          // "info_cache" keys that name no profile folder
};

// What a profile's bookmark files gave.
struct ChromeBar {
  std::vector<file::Item> items;
  std::uint32_t skipped{};

  // This bar's items followed by the next one's; skipped counts added.
  ChromeBar then(ChromeBar next) &&;
  friend bool operator==(const ChromeBar&, const ChromeBar&) = default;
};

struct ReadProfile {
  ChromeProfile profile;
  ChromeBar bar;
};

std::expected<Profiles, std::string> profiles(std::string_view localState);
// Reads only the members the bar is made of; every other member is still checked to be JSON.
std::expected<ChromeBar, std::string> bookmark_bar(std::string_view bookmarks, const json::ReadOptions& options = {});
file::SidebarFile sidebar(std::vector<ReadProfile> found);

}  // namespace velmora_import::chrome
