#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "shell/browser/Url.hpp"
#include "shell/downloads/DownloadTask.hpp"
#include "shell/downloads/DownloadWorkFolder.hpp"
#include "shell/downloads/EngineDownload.hpp"

namespace velmora::downloads {

class Downloads;

// The saver of one download for its whole life: chooses the destination (the downloads folder
// and a free name), lets the engine write into a private folder of its own there, enters the
// download into the list, relays progress, and at the end either moves the whole file onto a free
// name without replacing anything or removes what was written. Owned by the list.
class DownloadSaver final : public DownloadTask, public std::enable_shared_from_this<DownloadSaver> {
 public:
  DownloadSaver(std::unique_ptr<EngineDownload> download, std::optional<browser::Url> page, Downloads& downloads);

  // The engine asks where to write: the suggested name, the response's address (or the
  // request's when the response has none) and the expected length (negative when unknown).
  // Answers the file the engine writes into (inside the private folder), or nothing.
  std::optional<std::filesystem::path> chooseDestination(std::string_view suggested,
                                                         const std::optional<browser::Url>& source,
                                                         std::int64_t expectedLength);
  // Bytes received so far and the total (below 1 when unknown).
  void relayProgress(std::uint64_t completed, std::int64_t total);
  // The engine wrote the whole file.
  void finished();
  // The engine failed; also how a cancel ends.
  void failed(std::string_view domain, std::int64_t code);

  void stop() override;
  void removePartialFile() override;

  std::optional<int> id() const { return id_; }
  // The file's place in the downloads folder: reserved while the download runs, taken at the end.
  const std::optional<std::filesystem::path>& file() const { return file_; }

 private:
  enum class Phase { made, running, stopping, ended };

  // Moves the finished file onto its name, or onto the next free one when its own was taken
  // meanwhile. Answers 0 or the errno value that stopped it.
  int place();
  void endFailed(std::string_view domain, std::int64_t code);

  std::unique_ptr<EngineDownload> download_;
  std::optional<browser::Url> page_;
  Downloads* downloads_;
  std::optional<int> id_;
  std::string suggested_;
  std::optional<std::filesystem::path> file_;
  std::optional<DownloadWorkFolder> work_;
  Phase phase_ = Phase::made;
};

}  // namespace velmora::downloads
