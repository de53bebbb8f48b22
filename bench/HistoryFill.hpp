#pragma once

#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>

#include "shell/base/Task.hpp"
#include "shell/storage/Storage.hpp"
#include "shell/storage/StorageOpening.hpp"
#include "shell/storage/tests/FakeKeyring.hpp"

// The history both search benches read: 1,000,000 visits of 50,000 pages over two years, with titles
// made of common words, written through the store's own operations.
namespace velmora_bench {

constexpr std::int64_t kDay = 86'400'000;
constexpr std::int64_t kStart = 1'700'000'000'000 / kDay * kDay;
constexpr int kPages = 50'000;
constexpr int kVisits = 1'000'000;
constexpr std::int64_t kStep = 730 * kDay / kVisits;

constexpr std::array<std::string_view, 20> kWords = {
    "news",   "weather", "recipes",  "travel",  "music",  "football", "network", "garden", "paris",   "history",
    "photos", "maps",    "shopping", "science", "movies", "banking",  "health",  "python", "cooking", "books"};

inline std::string pageUrl(int page) {
  return "https://site" + std::to_string(page % 700) + ".example/page/" + std::to_string(page);
}

// Runs on the storage queue: answers the number of visits written.
inline velmora::StorageAnswer<int> fillHistory(velmora::core::Store& store) {
  for (int i = 0; i < kVisits; ++i) {
    const int page = static_cast<int>((static_cast<std::int64_t>(i) * 7919) % kPages) + 1;
    if (!store.recordVisit(pageUrl(page), kStart + i * kStep, std::nullopt)) {
      return std::unexpected(velmora::StorageFailure::unexpected());
    }
  }
  for (int page = 1; page <= kPages; ++page) {
    const std::string title = std::string(kWords[static_cast<std::size_t>(page % 20)]) + " " +
                              std::string(kWords[static_cast<std::size_t>((page / 20) % 20)]) + " page " +
                              std::to_string(page);
    if (!store.setTitle(pageUrl(page), title)) return std::unexpected(velmora::StorageFailure::unexpected());
  }
  return kVisits;
}

// An encrypted database file holding the history above, filled once per run by the gateway that
// made it, which stays open (or filled once for good in the folder VELMORA_BENCH_HISTORY_DIR names);
// `reopen` opens the file again as a start does, so that neither the store's in-memory tables nor
// SQLite's page cache hold anything yet.
class FilledDatabase {
 public:
  static FilledDatabase& shared() {
    // Never destroyed: the clean-up at exit runs after static destructors may have run.
    static auto* database = new FilledDatabase();
    return *database;
  }

  // The gateway that filled the file.
  velmora::Storage& filler() { return *filler_; }

  // A new gateway over the file, its opening queued as the launch queues it.
  std::unique_ptr<velmora::Storage> reopen() const { return velmora::StorageOpening::open(plan(), keyring_); }

 private:
  FilledDatabase() {
    if (const char* kept = std::getenv("VELMORA_BENCH_HISTORY_DIR"); kept != nullptr && *kept != '\0') {
      // Filling takes minutes: a folder named by the caller keeps the file and its key for the next
      // run, in a subfolder of its own that a fill left unfinished is cleared from.
      folder_ = std::filesystem::path(kept) / "history-1m";
      const auto keyFile = folder_ / "keyring-item";
      if (std::ifstream in(keyFile, std::ios::binary); in) {
        keyring_->item = std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        filler_ = velmora::StorageOpening::open(plan(), keyring_);
        // Its opening is done before any other gateway opens the file, as after a fill.
        run([](velmora::core::Store&) -> velmora::StorageAnswer<int> { return 0; });
        return;
      }
      std::filesystem::remove_all(folder_);
      std::filesystem::create_directories(folder_);
      fill();
      std::ofstream out(keyFile, std::ios::binary);
      out << keyring_->item.value_or("");
      return;
    }
    std::string pattern = (std::filesystem::temp_directory_path() / "velmora-bench-XXXXXX").string();
    folder_ = ::mkdtemp(pattern.data());
    static const std::filesystem::path* removed = &folder_;
    std::atexit([] { std::filesystem::remove_all(*removed); });
    fill();
  }

  void fill() {
    filler_ = velmora::StorageOpening::open(plan(), keyring_);
    run([](velmora::core::Store& store) { return fillHistory(store); });
  }

  // Runs the body on the filling gateway's queue and waits for it.
  void run(velmora::StoreBody<int> body) {
    auto call = [](velmora::Storage& gateway,
                   velmora::StoreBody<int> work) -> velmora::base::Task<velmora::StorageAnswer<int>> {
      co_return co_await gateway.answer<int>(velmora::StoragePriority::userInitiated, std::move(work));
    };
    if (!velmora::base::runUntilDone(call(*filler_, std::move(body)))) std::abort();
  }

  velmora::StorageOpeningPlan plan() const {
    // Nothing is old enough to be pruned at the opening.
    return {velmora::StorageLocation::file, velmora::dateFromMilliseconds(kStart), velmora::dateFromMilliseconds(0),
            velmora::dateFromMilliseconds(0), folder_.string()};
  }

  std::filesystem::path folder_;
  std::shared_ptr<velmora::testing::FakeKeyring> keyring_ = std::make_shared<velmora::testing::FakeKeyring>();
  std::unique_ptr<velmora::Storage> filler_;
};

}  // namespace velmora_bench
