/*
 * Cleans up folder paths as text, resolves their links, and tells whether a folder can be used,
 * giving failures as a GIO error domain and code. The Downloads lookup goes through link
 * resolution, which itself ends in the textual clean-up, so both give paths of the same form. The
 * folder check stands apart: it takes the path as given and asks GIO about it.
 */
#include "shell/platform/UserFolders.hpp"

#include <gio/gio.h>

#include <memory>

#include "shell/base/GlibPtr.hpp"

namespace velmora::platform {

namespace {

template <class T>
using Owned = base::GObjectPtr<T>;

FolderError ioError(GIOErrorEnum code) { return FolderError{g_quark_to_string(G_IO_ERROR), static_cast<int>(code)}; }

}  // namespace

std::filesystem::path standardPath(const std::filesystem::path& path) {
  // Normalising "/a/./b/../c/" leaves "/a/c/", and the loop then drops the last slash; the size
  // test keeps "/" from becoming empty.
  auto text = path.lexically_normal().string();
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return text;
}

std::filesystem::path resolvedPath(const std::filesystem::path& path) {
  std::error_code error;
  auto resolved = std::filesystem::weakly_canonical(path, error);
  return standardPath(error ? path : resolved);
}

std::filesystem::path userDownloadsFolder() {
  const char* special = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
  std::filesystem::path folder =
      special ? std::filesystem::path(special) : std::filesystem::path(g_get_home_dir()) / "Downloads";
  return resolvedPath(folder);
}

std::expected<void, FolderError> checkFolder(const std::filesystem::path& folder, FolderCheck check) {
  // GIO would read a relative path against the working directory, so it is refused before any
  // lookup.
  if (folder.empty() || !folder.is_absolute()) return std::unexpected(ioError(G_IO_ERROR_INVALID_FILENAME));
  Owned<GFile> file(g_file_new_for_path(folder.c_str()));
  GError* error = nullptr;
  Owned<GFileInfo> info(g_file_query_info(file.get(),
                                          G_FILE_ATTRIBUTE_STANDARD_TYPE "," G_FILE_ATTRIBUTE_ACCESS_CAN_WRITE,
                                          G_FILE_QUERY_INFO_NONE, nullptr, &error));
  if (!info) {
    FolderError failure{g_quark_to_string(error->domain), error->code};
    g_error_free(error);
    return std::unexpected(failure);
  }
  if (g_file_info_get_file_type(info.get()) != G_FILE_TYPE_DIRECTORY)
    return std::unexpected(ioError(G_IO_ERROR_NOT_DIRECTORY));
  if (check == FolderCheck::writable &&
      !g_file_info_get_attribute_boolean(info.get(), G_FILE_ATTRIBUTE_ACCESS_CAN_WRITE))
    return std::unexpected(ioError(G_IO_ERROR_PERMISSION_DENIED));
  return {};
}

}  // namespace velmora::platform
