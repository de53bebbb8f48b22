/*
 * Keeps the user's choice of downloads folder and answers where the next download goes. The choice
 * lives in three places that move together: the bookmark text in the setting, the folder shown to
 * readers, and the folder whose access is held. The constructor fills them from the setting,
 * choose() replaces them, and forget() empties them when the folder can't be used, after which
 * downloads go to the user's own Downloads folder.
 */
#include "shell/settings/DownloadsFolder.hpp"

#include "shell/base/Log.hpp"
#include "shell/platform/UserFolders.hpp"

namespace velmora::settings {

DownloadsFolder::DownloadsFolder(Settings& settings, platform::FolderBookmarks& bookmarks,
                                 std::filesystem::path userDownloads)
    : kept_(settings.downloadsFolder), bookmarks_(bookmarks), userDownloads_(std::move(userDownloads)) {
  resolve();
}

DownloadsFolder::~DownloadsFolder() = default;

void DownloadsFolder::resolve() {
  const auto kept = kept_.peek();
  if (!kept) return;
  auto resolved = bookmarks_.resolve(*kept);
  if (!resolved) {
    // Clears the setting too, so the next launch doesn't try the same bookmark again.
    forget(std::nullopt, "its bookmark won't resolve (" + resolved.error().text() + ")");
    return;
  }
  if (!bookmarks_.startAccess(resolved->folder)) {
    forget(resolved->folder, "access was refused");
    return;
  }
  // Recorded only once access has started, so that stopAccess() ends just what was begun.
  accessed_ = resolved->folder;
  if (resolved->stale) {
    // If this fails, the old bookmark stays in the setting and the folder is still used for this
    // run.
    if (auto fresh = bookmarks_.make(resolved->folder)) {
      kept_.set(*fresh);
      log::settings.notice("Made the downloads folder's stale bookmark again");
    } else {
      log::settings.error("Couldn't make the downloads folder's stale bookmark again: {}", fresh.error().text());
    }
  }
  folder_.set(resolved->folder);
}

void DownloadsFolder::stopAccess() {
  if (accessed_) bookmarks_.stopAccess(*accessed_);
  accessed_.reset();
}

void DownloadsFolder::forget(const std::optional<std::filesystem::path>& folder, std::string_view reason) {
  stopAccess();
  kept_.set(std::nullopt);
  folder_.set(std::nullopt);
  log::settings.error("Forgot the downloads folder {}: {}", log::secret(folder ? folder->string() : std::string()),
                      reason);
}

bool DownloadsFolder::choose(const std::filesystem::path& chosen) {
  if (platform::resolvedPath(chosen) == platform::resolvedPath(userDownloads_)) {
    stopAccess();
    kept_.set(std::nullopt);
    folder_.set(std::nullopt);
    log::settings.notice("Set {} to Downloads", kept_.key());
    return true;
  }
  // Made before anything is changed, so a failure leaves the earlier choice and its access as they
  // were.
  auto kept = bookmarks_.make(chosen);
  if (!kept) {
    log::settings.error("Couldn't keep the downloads folder {}: {}", log::secret(chosen.string()), kept.error().text());
    return false;
  }
  const auto folder = platform::standardPath(chosen);
  // Access to a folder chosen again is kept.
  if (!accessed_ || *accessed_ != folder) stopAccess();
  kept_.set(*kept);
  folder_.set(folder);
  log::settings.notice("Set {} to another folder", kept_.key());
  return true;
}

std::filesystem::path DownloadsFolder::nextDownloadFolder() {
  // This is a copy: forget() takes the folder by reference and empties folder_ before it logs the
  // path.
  const auto folder = folder_.peek();
  if (!folder) return madeUserDownloads();
  if (platform::checkFolder(*folder, platform::FolderCheck::writable)) return *folder;
  forget(folder, "it's gone or can't be written to");
  return madeUserDownloads();
}

const std::filesystem::path& DownloadsFolder::madeUserDownloads() {
  // A fresh Linux account may have no Downloads folder yet; the first download makes it.
  std::error_code error;
  if (!std::filesystem::exists(userDownloads_, error) && std::filesystem::create_directories(userDownloads_, error))
    log::settings.notice("Made the Downloads folder {}", log::secret(userDownloads_.string()));
  return userDownloads_;
}

}  // namespace velmora::settings
