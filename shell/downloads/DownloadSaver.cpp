#include "shell/downloads/DownloadSaver.hpp"

#include <cerrno>

#include "shell/base/Log.hpp"
#include "shell/downloads/DownloadFiles.hpp"
#include "shell/downloads/Downloads.hpp"

namespace velmora::downloads {

namespace {

// How often the name of a finished file may turn out taken (another program made a file of that
// name while the download ran) before the saver gives up.
constexpr int placementAttempts = 8;

// A transfer that ended before the length its response declared: the connection was lost.
constexpr std::string_view lostConnectionDomain = "NSURLErrorDomain";
constexpr std::int64_t lostConnectionCode = -1005;
// A finished file that could not be put in place, by the system's error number.
constexpr std::string_view fileErrorDomain = "NSPOSIXErrorDomain";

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
  downloads_->checkFolder(folder);
  const auto candidate = downloads_->freeFile(suggested, folder, downloadFileExists);
  if (!candidate) {
    phase_ = Phase::ended;
    log::downloads.error("No free name for a download");
    downloads_->dropStarting(*this);
    return std::nullopt;
  }
  auto work = DownloadWorkFolder::make(folder);
  if (!work) {
    phase_ = Phase::ended;
    log::downloads.error("Could not make a download's private folder: error {}", work.error());
    downloads_->dropStarting(*this);
    return std::nullopt;
  }
  work_ = std::move(*work);
  suggested_ = suggested;
  file_ = *candidate;
  phase_ = Phase::running;
  const std::optional<std::uint64_t> expected =
      expectedLength >= 0 ? std::optional<std::uint64_t>(static_cast<std::uint64_t>(expectedLength)) : std::nullopt;
  id_ = downloads_->start(*this, *file_, Downloads::host(source, page_), expected);
  return work_->file();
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
  const std::optional<std::uint64_t> written = work_ ? work_->writtenSize() : std::nullopt;
  if (!written) {
    endFailed(fileErrorDomain, ENOENT);
    return;
  }
  // The engine reports a connection closed early as a finish; a declared length tells them apart.
  const std::optional<std::uint64_t> declared = download_->declaredLength();
  if (declared && *written != *declared) {
    log::downloads.error("A download ended at {} of the {} bytes its response declared", *written, *declared);
    endFailed(lostConnectionDomain, lostConnectionCode);
    return;
  }
  if (const int error = place(); error != 0) {
    endFailed(fileErrorDomain, error);
    return;
  }
  work_.reset();
  downloads_->finish(*id_, *written, *file_);
}

int DownloadSaver::place() {
  const std::filesystem::path folder = file_->parent_path();
  std::filesystem::path target = *file_;
  for (int attempt = 0; attempt < placementAttempts; ++attempt) {
    const int error = work_->moveTo(target.filename().string());
    if (error != EEXIST) {
      if (error == 0) file_ = target;
      return error;
    }
    // Taken while the download ran: the next free name, skipping running downloads' names.
    const auto next = downloads_->freeFile(suggested_, folder, downloadFileExists);
    if (!next) return EEXIST;
    target = *next;
  }
  return EEXIST;
}

void DownloadSaver::failed(std::string_view domain, std::int64_t code) {
  // A failure reported after the end (after a finish, or a second report of a cancel) changes nothing.
  if (phase_ == Phase::ended) return;
  const auto self = shared_from_this();
  phase_ = Phase::ended;
  if (id_) {
    endFailed(domain, code);
  } else {
    removePartialFile();
    downloads_->dropStarting(*this);
  }
}

void DownloadSaver::endFailed(std::string_view domain, std::int64_t code) {
  removePartialFile();
  downloads_->fail(*id_, domain, code);
}

void DownloadSaver::stop() {
  if (phase_ != Phase::running) return;
  phase_ = Phase::stopping;
  download_->cancel();
}

void DownloadSaver::removePartialFile() { work_.reset(); }

}  // namespace velmora::downloads
