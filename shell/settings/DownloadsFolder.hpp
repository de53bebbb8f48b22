#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "shell/base/Observable.hpp"
#include "shell/platform/FolderBookmarks.hpp"
#include "shell/settings/Settings.hpp"

namespace velmora::settings {

// The folder downloads go to: the setting "downloadsFolder" holds a kept reference to a folder the
// user chose, resolved here when made; none means the user's Downloads folder. One per run, main
// thread only.
class DownloadsFolder {
 public:
  // Resolves the kept folder; forgets one that won't resolve or whose access is refused.
  // `userDownloads` is the user's Downloads folder with symbolic links resolved.
  DownloadsFolder(Settings& settings, platform::FolderBookmarks& bookmarks, std::filesystem::path userDownloads);
  ~DownloadsFolder();
  DownloadsFolder(const DownloadsFolder&) = delete;
  DownloadsFolder& operator=(const DownloadsFolder&) = delete;

  // The chosen folder (registers the running tracker); none means the user's Downloads folder.
  std::optional<std::filesystem::path> folder() const { return folder_.get(); }
  // The user chose a folder: the Downloads folder itself clears the choice; another folder is
  // kept when it can be. Answers whether the choice was kept.
  bool choose(const std::filesystem::path& chosen);
  // Drops the chosen folder and logs why.
  void forget(const std::optional<std::filesystem::path>& folder, std::string_view reason);
  // The folder for the next download: the chosen one while it exists, is a folder and can be
  // written to; else (forgetting a chosen one) the user's Downloads folder.
  std::filesystem::path nextDownloadFolder();

  const std::filesystem::path& userDownloads() const { return userDownloads_; }

 private:
  void resolve();
  void stopAccess();
  const std::filesystem::path& madeUserDownloads();

  Setting<std::optional<std::string>>& kept_;
  platform::FolderBookmarks& bookmarks_;
  std::filesystem::path userDownloads_;
  base::Observable<std::optional<std::filesystem::path>> folder_;
  // The folder whose access this object started and has not stopped.
  std::optional<std::filesystem::path> accessed_;
};

}  // namespace velmora::settings
