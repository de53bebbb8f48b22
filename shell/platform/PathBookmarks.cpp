#include "shell/platform/PathBookmarks.hpp"

#include <glib.h>

#include "shell/base/GlibPtr.hpp"
#include "shell/platform/UserFolders.hpp"

namespace velmora::platform {

namespace {

// The settings file holds UTF-8 text: a path that is not valid UTF-8 is kept as a file URI,
// whose escapes carry any byte. A kept path never starts with "file:", an absolute one with "/".
constexpr std::string_view uriStart = "file://";

}  // namespace

std::expected<std::string, FolderError> PathBookmarks::make(const std::filesystem::path& folder) {
  if (auto found = checkFolder(folder, FolderCheck::exists); !found) return std::unexpected(found.error());
  const std::string text = standardPath(folder).string();
  if (g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) return text;
  base::GCharPtr uri(g_filename_to_uri(text.c_str(), nullptr, nullptr));
  if (!uri) return std::unexpected(FolderError{g_quark_to_string(G_CONVERT_ERROR), G_CONVERT_ERROR_BAD_URI});
  return std::string(uri.get());
}

std::expected<ResolvedFolder, FolderError> PathBookmarks::resolve(const std::string& kept) {
  std::filesystem::path folder(kept);
  if (kept.starts_with(uriStart)) {
    base::GCharPtr path(g_filename_from_uri(kept.c_str(), nullptr, nullptr));
    if (!path) return std::unexpected(FolderError{g_quark_to_string(G_CONVERT_ERROR), G_CONVERT_ERROR_BAD_URI});
    folder = path.get();
  }
  if (auto found = checkFolder(folder, FolderCheck::exists); !found) return std::unexpected(found.error());
  return ResolvedFolder{standardPath(folder), false};
}

}  // namespace velmora::platform
