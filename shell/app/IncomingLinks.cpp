/*
 * Sorts addresses handed over by other programs into those to open and those to drop. The sorting
 * takes its two decisions as functions: one names the kind of an address, the other is asked only
 * about files. The file check reads only the file's metadata, synchronously, so its answer holds
 * for that moment and opening can still fail later.
 */
#include "shell/app/IncomingLinks.hpp"

#include <gio/gio.h>

#include <array>

#include "shell/base/GlibPtr.hpp"
#include "shell/base/Log.hpp"
#include "shell/interface/CoreOperations.hpp"

namespace velmora::app {

using velmora_interface::IncomingLink;

SortedIncoming sortIncoming(const std::vector<std::string>& batch, const LinkKind& kind, const OpenableFile& openable) {
  SortedIncoming sorted;
  for (const std::string& url : batch) {
    switch (kind(url)) {
      case IncomingLink::web:
        sorted.kept.push_back(url);
        ++sorted.web;
        break;
      case IncomingLink::file:
        if (openable(url)) {
          sorted.kept.push_back(url);
          ++sorted.files;
        }
        break;
      case IncomingLink::ignore:
        break;
    }
  }
  // Counts both the addresses of kind ignore and the files that were turned down: of five with two
  // web addresses and one openable file, two are ignored.
  sorted.ignored = static_cast<long>(batch.size() - sorted.kept.size());
  log::links.notice("from other apps: {} web addresses, {} files, {} ignored", sorted.web, sorted.files,
                    sorted.ignored);
  return sorted;
}

IncomingLink coreLinkKind(const std::string& url) { return core::incomingLink(url); }

bool isOpenableFile(const std::string& url) {
  // The content types the engine shows as pages; subtypes count (a C source file is plain text).
  static constexpr std::array<const char*, 9> openable{"text/html",       "application/xhtml+xml",
                                                       "application/pdf", "text/plain",
                                                       "image/svg+xml",   "image/png",
                                                       "image/jpeg",      "image/gif",
                                                       "image/webp"};
  base::GObjectPtr<GFile> file(g_file_new_for_uri(url.c_str()));
  if (!g_file_has_uri_scheme(file.get(), "file")) return false;
  // Symbolic links are followed, so a link to a folder is turned down below as a folder. No error
  // is collected: a missing file simply gives no info.
  base::GObjectPtr<GFileInfo> info(g_file_query_info(
      file.get(),
      G_FILE_ATTRIBUTE_STANDARD_TYPE "," G_FILE_ATTRIBUTE_ACCESS_CAN_READ "," G_FILE_ATTRIBUTE_STANDARD_CONTENT_TYPE,
      G_FILE_QUERY_INFO_NONE, nullptr, nullptr));
  if (!info) return false;
  if (g_file_info_get_file_type(info.get()) == G_FILE_TYPE_DIRECTORY) return false;
  if (!g_file_info_get_attribute_boolean(info.get(), G_FILE_ATTRIBUTE_ACCESS_CAN_READ)) return false;
  const char* type = g_file_info_get_content_type(info.get());
  if (type == nullptr) return false;
  for (const char* candidate : openable) {
    if (g_content_type_is_a(type, candidate)) return true;
  }
  return false;
}

}  // namespace velmora::app
