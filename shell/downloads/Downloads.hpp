#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "shell/base/Clock.hpp"
#include "shell/base/Observable.hpp"
#include "shell/browser/Url.hpp"
#include "shell/downloads/DownloadItem.hpp"

namespace velmora::downloads {

class DownloadSaver;
class DownloadTask;
class EngineDownload;

// The application's list of the downloads of this run, newest first. One is made at launch and
// lives until the program ends; nothing of it is stored. It owns every download's saver, first
// while the saver looks for a destination, then while the download runs. Main thread only.
class Downloads {
 public:
  using ExistenceTest = std::function<bool(const std::filesystem::path&)>;

  // The largest attempt of the free-name search; there is no attempt after it.
  static constexpr std::uint32_t attemptLimit = 10000;
  // Progress changes closer together than this for one item are dropped.
  static constexpr std::chrono::milliseconds progressInterval{250};

  Downloads(std::filesystem::path folder, const base::Clock& clock);
  ~Downloads();
  Downloads(const Downloads&) = delete;
  Downloads& operator=(const Downloads&) = delete;

  // Where the next download goes; the application answers its chosen downloads folder.
  void setFolderForNextDownload(std::function<std::filesystem::path()> folder);
  void setOnAnnounce(std::function<void(const std::string&)> announce);

  // A new download from the engine: makes its saver and keeps it until the download ends. The
  // engine's events go to the saver answered (the caller keeps it weakly).
  std::shared_ptr<DownloadSaver> add(std::unique_ptr<EngineDownload> download, std::optional<browser::Url> page);

  const base::Observable<std::vector<DownloadItem>>& items() const { return items_; }

  // The saver's reports.
  int start(DownloadSaver& saver, const std::filesystem::path& file, std::string host,
            std::optional<std::uint64_t> expected);
  void progress(int id, std::uint64_t received, std::optional<std::uint64_t> expected, std::chrono::nanoseconds at);
  // `file` is where the finished file was put, when that differs from the place given at start
  // (its name was taken while the download ran).
  void finish(int id, std::uint64_t bytes, std::optional<std::filesystem::path> file = std::nullopt);
  void fail(int id, std::string_view domain, std::int64_t code);
  // A saver that found no destination, or whose download failed before it had one.
  void dropStarting(const DownloadSaver& saver);

  // The user's and the application's requests.
  void stop(int id);
  // At quit: stops every running download and removes the files those downloads created.
  void stopAllRunning();
  int runningCount() const;
  void clear();
  void checkFiles(const ExistenceTest& exists);
  velmora_interface::DownloadsSummary summary() const;

  // The destination rule.
  std::filesystem::path folderForNextDownload() const;
  // Once per folder and run, before its first download: removes the private folders that
  // downloads of a run that crashed left there.
  void checkFolder(const std::filesystem::path& folder);
  std::optional<std::filesystem::path> freeFile(std::string_view suggested,
                                                const std::optional<std::filesystem::path>& folder,
                                                const ExistenceTest& exists) const;
  static std::string host(const std::optional<browser::Url>& source, const std::optional<browser::Url>& page);

  const base::Clock& clock() const { return clock_; }
  std::size_t startingCount() const { return starting_.size(); }
  std::size_t taskCount() const { return tasks_.size(); }

 private:
  DownloadItem* find(std::vector<DownloadItem>& items, int id);

  const base::Clock& clock_;
  base::Observable<std::vector<DownloadItem>> items_;
  std::function<std::filesystem::path()> folderForNextDownload_;
  std::function<void(const std::string&)> onAnnounce_;
  std::map<int, std::shared_ptr<DownloadSaver>> tasks_;
  std::set<std::shared_ptr<DownloadSaver>> starting_;
  std::map<int, std::chrono::nanoseconds> lastKept_;
  std::set<std::filesystem::path> checkedFolders_;
  int lastId_ = 0;
};

}  // namespace velmora::downloads
