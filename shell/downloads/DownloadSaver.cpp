#include "shell/downloads/DownloadSaver.hpp"

#include <sys/stat.h>

#include <system_error>

#include "shell/base/Log.hpp"
#include "shell/downloads/DownloadFiles.hpp"
#include "shell/downloads/Downloads.hpp"

namespace velmora::downloads {

namespace {

// How often a name found free may turn out taken at creation (another program made the file in
// between) before the saver gives up.
constexpr int creationAttempts = 8;

}  // namespace

DownloadSaver::DownloadSaver(std::unique_ptr<EngineDownload> download, std::optional<browser::Url> page,
                             Downloads& downloads)
    : download_(std::move(download)), page_(std::move(page)), downloads_(&downloads) {}

std::optional<std::filesystem::path> DownloadSaver::chooseDestination(std::string_view suggested,
                                                                      const std::optional<browser::Url>& source,
                                                                      std::int64_t expectedLength) {
  if (phase_ != Phase::made) return std::nullopt;
  const auto self = shared_from_this();
  const std::filesystem::path folder = downloads_->folderForNextDownload();
  if (!isUsableDownloadFolder(folder)) {
    phase_ = Phase::ended;
    log::downloads.error("The downloads folder cannot be written to: {}", log::secret(folder.string()));
    downloads_->dropStarting(*this);
    return std::nullopt;
  }
  for (int attempt = 0; attempt < creationAttempts; ++attempt) {
    const auto candidate = downloads_->freeFile(suggested, folder, downloadFileExists);
    if (!candidate) break;
    const Creation creation = createExclusively(*candidate);
    if (creation == Creation::taken) continue;
    if (creation == Creation::failed) {
      log::downloads.error("Could not create a download's file");
      break;
    }
    createdFile_ = true;
    file_ = *candidate;
    phase_ = Phase::running;
    const std::optional<std::uint64_t> expected =
        expectedLength >= 0 ? std::optional<std::uint64_t>(static_cast<std::uint64_t>(expectedLength)) : std::nullopt;
    id_ = downloads_->start(*this, *file_, Downloads::host(source, page_), expected);
    return file_;
  }
  phase_ = Phase::ended;
  log::downloads.error("No free name for a download");
  downloads_->dropStarting(*this);
  return std::nullopt;
}

void DownloadSaver::relayProgress(std::uint64_t completed, std::int64_t total) {
  if (phase_ != Phase::running || !id_) return;
  const std::optional<std::uint64_t> expected =
      total < 1 ? std::nullopt : std::optional<std::uint64_t>(static_cast<std::uint64_t>(total));
  downloads_->progress(*id_, completed, expected, downloads_->clock().continuous());
}

void DownloadSaver::finished() {
  if (phase_ == Phase::ended) return;
  const auto self = shared_from_this();
  phase_ = Phase::ended;
  if (!id_) {
    downloads_->dropStarting(*this);
    return;
  }
  // A finish that arrives while a stop is under way keeps the whole file: it is shown finished.
  createdFile_ = false;
  std::uint64_t bytes = download_->receivedBytes();
  struct stat attributes {};
  if (file_ && ::lstat(file_->c_str(), &attributes) == 0 && S_ISREG(attributes.st_mode)) {
    bytes = static_cast<std::uint64_t>(attributes.st_size);
  }
  downloads_->finish(*id_, bytes);
}

void DownloadSaver::failed(std::string_view domain, std::int64_t code) {
  // A failure reported after the end (after a finish, or a second report of a cancel) changes nothing.
  if (phase_ == Phase::ended) return;
  const auto self = shared_from_this();
  phase_ = Phase::ended;
  removePartialFile();
  if (id_) {
    downloads_->fail(*id_, domain, code);
  } else {
    downloads_->dropStarting(*this);
  }
}

void DownloadSaver::stop() {
  if (phase_ != Phase::running) return;
  phase_ = Phase::stopping;
  download_->cancel();
}

void DownloadSaver::removePartialFile() {
  if (!createdFile_ || !file_) return;
  createdFile_ = false;
  removePlainFile(*file_);
}

}  // namespace velmora::downloads
