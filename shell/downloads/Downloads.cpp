/*
 * Keeps the download list in an observable vector: each change copies it with peek(), edits the
 * copy and sets it back whole. A saver is held in starting_ from add() until start() moves it to
 * tasks_ under a new id, or dropStarting() lets it go. finish() or fail() later takes it out of
 * tasks_. stop() marks the item at once, but leaves the saver in tasks_ until the engine reports
 * the end. freeFile(), checkFolder() and host() serve a saver that is choosing its destination.
 */
#include "shell/downloads/Downloads.hpp"

#include <glib.h>

#include <algorithm>
#include <unordered_set>

#include "shell/base/Log.hpp"
#include "shell/downloads/DownloadFiles.hpp"
#include "shell/downloads/DownloadSaver.hpp"
#include "shell/downloads/DownloadWorkFolder.hpp"
#include "shell/interface/CoreOperations.hpp"

namespace velmora::downloads {

namespace {

// Used to compare names without regard to case. The length is passed because a string_view need
// not end in a null byte.
std::string lowerCased(std::string_view text) {
  std::unique_ptr<gchar, decltype(&g_free)> lowered(g_utf8_strdown(text.data(), static_cast<gssize>(text.size())),
                                                    &g_free);
  return lowered ? std::string(lowered.get()) : std::string(text);
}

// Changes only A to Z, whatever the locale, which is enough for URL schemes.
std::string asciiLowerCased(std::string text) {
  std::ranges::transform(text, text.begin(), [](unsigned char c) { return static_cast<char>(g_ascii_tolower(c)); });
  return text;
}

}  // namespace

Downloads::Downloads(std::filesystem::path folder, const base::Clock& clock)
    : clock_(clock),
      folderForNextDownload_([folder = std::move(folder)] { return folder; }),
      onAnnounce_([](auto&) {}) {}

Downloads::~Downloads() = default;

void Downloads::setFolderForNextDownload(std::function<std::filesystem::path()> folder) {
  folderForNextDownload_ = std::move(folder);
}

void Downloads::setOnAnnounce(std::function<void(const std::string&)> announce) { onAnnounce_ = std::move(announce); }

std::shared_ptr<DownloadSaver> Downloads::add(std::unique_ptr<EngineDownload> download,
                                              std::optional<browser::Url> page) {
  auto saver = std::make_shared<DownloadSaver>(std::move(download), std::move(page), *this);
  // The engine's side keeps the saver only weakly, so without this entry it would be destroyed
  // once the returned pointer goes.
  starting_.insert(saver);
  return saver;
}

// The pointer leads into the vector passed in, so it must not be used once that vector has been
// moved into items_. Callers copy the name out before that.
DownloadItem* Downloads::find(std::vector<DownloadItem>& items, int id) {
  const auto found = std::ranges::find(items, id, &DownloadItem::id);
  return found == items.end() ? nullptr : &*found;
}

int Downloads::start(DownloadSaver& saver, const std::filesystem::path& file, std::string host,
                     std::optional<std::uint64_t> expected) {
  const int id = ++lastId_;
  DownloadItem item{.id = id,
                    .name = file.filename().string(),
                    .file = file,
                    .host = std::move(host),
                    .state = DownloadState::running,
                    .received = 0,
                    .expected = expected};
  // Copied now, because item is moved into the list before the announcement needs its name.
  const std::string name = item.name;
  auto items = items_.peek();
  items.insert(items.begin(), std::move(item));
  items_.set(std::move(items));
  const auto held = saver.shared_from_this();
  // Entered here before it leaves starting_, so the list owns the saver throughout.
  tasks_[id] = held;
  starting_.erase(held);
  log::downloads.notice("Started a download");
  onAnnounce_("Downloading " + name);
  return id;
}

void Downloads::progress(int id, std::uint64_t received, std::optional<std::uint64_t> expected,
                         std::chrono::nanoseconds at) {
  auto items = items_.peek();
  DownloadItem* item = find(items, id);
  if (item == nullptr || item->state != DownloadState::running) return;
  // An unchanged report returns before the time is noted, so it does not delay the next real
  // change.
  if (item->received == received && item->expected == expected) return;
  const auto kept = lastKept_.find(id);
  // The first report for an id passes. After one kept at 0 ms, a report at 100 ms is dropped and
  // one at 250 ms is kept. The interval runs from the last report kept, not the last one received,
  // and finish() writes the final byte count without this limit.
  if (kept != lastKept_.end() && at - kept->second < progressInterval) return;
  lastKept_[id] = at;
  item->received = received;
  item->expected = expected;
  items_.set(std::move(items));
}

void Downloads::finish(int id, std::uint64_t bytes, std::optional<std::filesystem::path> file) {
  const auto task = tasks_.extract(id);  // the saver reporting stays alive until this returns
  lastKept_.erase(id);
  auto items = items_.peek();
  DownloadItem* item = find(items, id);
  // The item can be gone: clear() also removes a stopped download whose end has not arrived yet.
  // Unlike fail(), this does not ask for the running state, so a stopped download whose file came
  // in whole turns finished.
  if (item == nullptr) return;
  item->state = DownloadState::finished;
  item->received = bytes;
  if (file && *file != item->file) {
    item->name = file->filename().string();
    item->file = std::move(*file);
  }
  const std::string name = item->name;
  items_.set(std::move(items));
  log::downloads.notice("Finished a download");
  onAnnounce_("Downloaded " + name);
}

void Downloads::fail(int id, std::string_view domain, std::int64_t code) {
  const auto task = tasks_.extract(id);
  lastKept_.erase(id);
  auto items = items_.peek();
  DownloadItem* item = find(items, id);
  // A cancel also ends here. Its item is already stopped, so it keeps that state and no failure is
  // announced, but the saver has been released above.
  if (item == nullptr || item->state != DownloadState::running) return;
  item->state = DownloadState::failed;
  const std::string name = item->name;
  items_.set(std::move(items));
  log::downloads.error("A download failed: {} {}", domain, code);
  onAnnounce_("Download failed: " + name);
}

void Downloads::dropStarting(const DownloadSaver& saver) {
  // This may drop the last reference to the saver, so a saver calling it must hold itself
  // meanwhile, as chooseDestination() does with self.
  std::erase_if(starting_, [&](const auto& held) { return held.get() == &saver; });
}

void Downloads::stop(int id) {
  auto items = items_.peek();
  DownloadItem* item = find(items, id);
  if (item == nullptr || item->state != DownloadState::running) return;
  // Set before the engine is asked to cancel, so that the failure it reports back finds the item
  // no longer running.
  item->state = DownloadState::stopped;
  items_.set(std::move(items));
  lastKept_.erase(id);
  log::downloads.notice("Stopped a download");
  const auto task = tasks_.find(id);
  if (task != tasks_.end()) {
    // A copy, because the cancel may lead to fail() before it returns, and that removes the entry
    // from tasks_.
    const std::shared_ptr<DownloadSaver> saver = task->second;
    saver->stop();
  }
}

void Downloads::stopAllRunning() {
  // A copy of the list, since stop() replaces the one in items_ during the loop.
  const auto items = items_.peek();
  for (const DownloadItem& item : items) {
    if (item.state != DownloadState::running) continue;
    const auto task = tasks_.find(item.id);
    // Fetched before stop(), after which the entry in tasks_ may be gone.
    const std::shared_ptr<DownloadSaver> saver = task != tasks_.end() ? task->second : nullptr;
    stop(item.id);
    // Only a file this download created goes; a finish that raced the stop keeps its file.
    if (saver) saver->removePartialFile();
  }
}

int Downloads::runningCount() const {
  return static_cast<int>(std::ranges::count(items_.peek(), DownloadState::running, &DownloadItem::state));
}

void Downloads::clear() {
  auto items = items_.peek();
  std::erase_if(items, [](const DownloadItem& item) { return item.state != DownloadState::running; });
  items_.set(std::move(items));
}

void Downloads::checkFiles(const ExistenceTest& exists) {
  auto items = items_.peek();
  for (DownloadItem& item : items) {
    // Only finished and missing items change, and they change both ways: a file that comes back
    // makes its item finished again.
    if (item.state == DownloadState::missing && exists(item.file)) {
      item.state = DownloadState::finished;
    } else if (item.state == DownloadState::finished && !exists(item.file)) {
      item.state = DownloadState::missing;
    }
  }
  items_.set(std::move(items));
}

velmora_interface::DownloadsSummary Downloads::summary() const {
  std::vector<velmora_interface::DownloadProgress> running;
  for (const DownloadItem& item : items_.get()) {
    if (item.state == DownloadState::running) running.push_back({.received = item.received, .expected = item.expected});
  }
  return core::downloadsSummary(running);
}

std::filesystem::path Downloads::folderForNextDownload() const { return folderForNextDownload_(); }

void Downloads::checkFolder(const std::filesystem::path& folder) {
  // insert() reports false for a folder seen before, so a folder is swept once even when nothing
  // was found there.
  if (!checkedFolders_.insert(folder).second) return;
  if (const int swept = DownloadWorkFolder::sweepStale(folder); swept > 0) {
    log::downloads.notice("Removed {} unfinished downloads left by an earlier run", swept);
  }
}

std::optional<std::filesystem::path> Downloads::freeFile(std::string_view suggested,
                                                         const std::optional<std::filesystem::path>& folder,
                                                         const ExistenceTest& exists) const {
  const std::filesystem::path base = folder ? *folder : folderForNextDownload();
  std::unordered_set<std::string> running;
  for (const DownloadItem& item : items_.peek()) {
    // A running download writes in its private folder, so exists() cannot see the name it has
    // reserved. With Report.pdf running, report.pdf is skipped as well.
    if (item.state == DownloadState::running) running.insert(lowerCased(item.name));
  }
  for (std::uint32_t attempt = 1; attempt <= attemptLimit; ++attempt) {
    const std::string name = core::downloadFileName(suggested, attempt);
    // The core already cleans the name; joining is still refused for anything but one plain name.
    if (!isPlainFileName(name)) return std::nullopt;
    if (running.contains(lowerCased(name))) continue;
    const std::filesystem::path candidate = base / name;
    if (!exists(candidate)) return candidate;
  }
  return std::nullopt;
}

std::string Downloads::host(const std::optional<browser::Url>& source, const std::optional<browser::Url>& page) {
  const auto pageHost = [&] { return page && page->host() ? *page->host() : std::string(); };
  if (!source) return pageHost();
  const std::string scheme = asciiLowerCased(source->scheme());
  if (scheme == "blob") {
    const std::string& text = source->text();
    const auto inner = text.size() > 5 ? browser::Url::parse(std::string_view(text).substr(5)) : std::nullopt;
    return inner && inner->host() ? *inner->host() : std::string();
  }
  if (scheme == "data") return pageHost();
  return source->host() ? *source->host() : std::string();
}

}  // namespace velmora::downloads
