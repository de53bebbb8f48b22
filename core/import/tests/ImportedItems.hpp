#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/import/file/SidebarFile.hpp"

// Short forms of imported tabs and folders for the import's tests.
namespace velmora_test {

inline velmora_import::file::Item tab(std::string title, std::string url) {
  return velmora_import::file::Item{velmora_import::file::Item::Tab{std::move(title), std::move(url)}};
}
inline velmora_import::file::Item folder(std::optional<std::string> name,
                                         std::vector<velmora_import::file::Item> items) {
  return velmora_import::file::Item{velmora_import::file::Item::Folder{std::move(name), std::move(items)}};
}

}  // namespace velmora_test
