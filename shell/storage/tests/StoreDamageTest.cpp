#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "shell/base/LogRecorder.hpp"
#include "shell/base/tests/TemporaryFolder.hpp"
#include "shell/storage/Storage.hpp"
#include "shell/storage/StorageOpening.hpp"
#include "shell/storage/StoreDamage.hpp"
#include "shell/storage/tests/FakeKeyring.hpp"
#include "shell/storage/tests/StorageTestSupport.hpp"

namespace velmora {
namespace {

using namespace std::chrono_literals;
using testing::at;
using testing::run;

constexpr std::int64_t damageNow = 1'700'000'000'000;

// Overwrites `length` bytes in the middle of the file, on a page boundary, with random bytes that
// are the same on every run.
void damageMiddle(const std::filesystem::path& file, std::size_t length) {
  const auto size = std::filesystem::file_size(file);
  const std::size_t offset = size / 2 / 4096 * 4096;
  ASSERT_GT(size, offset + length) << "the database is too small to damage in its middle";
  std::mt19937 bytes(63);
  std::string noise(length, '\0');
  for (char& byte : noise) byte = static_cast<char>(bytes() & 0xff);
  std::fstream out(file, std::ios::in | std::ios::out | std::ios::binary);
  out.seekp(static_cast<std::streamoff>(offset));
  out.write(noise.data(), static_cast<std::streamsize>(noise.size()));
}

TEST(StoreDamageTest, OnlyCorruptAndNotADatabaseCountAsDamage) {
  const std::vector<std::pair<StorageFailure, bool>> cases{
      {StorageFailure::failed("SQLITE_CORRUPT"), true}, {StorageFailure::failed("SQLITE_NOTADB"), true},
      {StorageFailure::failed("SQLITE_FULL"), false},   {StorageFailure::failed("SQLITE_IOERR"), false},
      {StorageFailure::notOpenable(), false},           {StorageFailure::closed(), false},
  };
  for (const auto& [failure, damage] : cases) EXPECT_EQ(StoreDamage::isDamage(failure), damage) << failure.text();
}

// Random bytes over two pages of a database full of history, as a failing disk leaves them: the
// store opens, the pinned tabs are still written, but what reads the damaged pages fails with
// SQLITE_CORRUPT. The user is told once, however many calls meet the damage.
TEST(StoreDamageTest, ADamagedPageIsToldOnceWhileTheRestOfTheStoreGoesOn) {
  base::testing::TemporaryFolder data;
  auto keyring = std::make_shared<testing::FakeKeyring>();
  const StorageOpeningPlan plan{StorageLocation::file, at(damageNow), at(0), at(0), data.path().string()};
  {
    auto storage = StorageOpening::open(plan, keyring);
    for (int i = 0; i < 4000; ++i)
      storage->recordVisit("https://visited.example/" + std::to_string(i) + "/" + std::string(80, 'p'),
                           at(damageNow - 1000 * i), std::nullopt);
    run(storage->loginGroupIds());
    storage->close(60s);
  }
  damageMiddle(data / "velmora" / "velmora.db", 8192);

  log::LogRecorder recorder;
  auto storage = StorageOpening::open(plan, keyring);
  std::vector<StorageFailure> told;
  storage->whenDamaged([&](const StorageFailure& failure) {
    told.push_back(failure);
    return true;
  });
  run(storage->loginGroupIds());
  ASSERT_TRUE(storage->isOpen()) << "the damage is not where the opening reads";
  const std::vector<velmora_interface::PinnedTabRecord> pins{{"pin", "https://pinned.example/", "Pinned"}};
  EXPECT_TRUE(run(storage->savePinnedTabs(pins))) << "the undamaged part still takes writes";
  storage->recordVisit("https://new.example/", at(damageNow), std::nullopt);
  const auto cleared = run(storage->clearHistory(std::nullopt));
  ASSERT_FALSE(cleared) << "clearing reads every visit, the damaged pages too";
  EXPECT_TRUE(StoreDamage::isDamage(cleared.error())) << cleared.error().text();
  const auto again = run(storage->pruneHistory(at(damageNow)));
  ASSERT_FALSE(again);
  run(storage->loginGroupIds());
  while (g_main_context_iteration(nullptr, FALSE)) {
  }

  ASSERT_EQ(told.size(), 1u) << "told once, however many calls met the damage";
  EXPECT_TRUE(StoreDamage::isDamage(told[0]));
  std::size_t damageLines = 0;
  for (const auto& line : testing::storageLines(recorder))
    if (line.starts_with("storage: the database is damaged")) ++damageLines;
  EXPECT_EQ(damageLines, 1u);
  storage->close(10s);
}

// A tell that reached nobody (no window open) is tried again at the next damaged answer.
TEST(StoreDamageTest, ATellThatReachedNobodyIsTriedAgain) {
  auto damage = std::make_shared<StoreDamage>();
  int asked = 0;
  damage->setTell([&](const StorageFailure&) { return ++asked >= 2; });
  for (int i = 0; i < 4; ++i) {
    damage->note(StorageFailure::failed("SQLITE_CORRUPT"));
    damage->note(StorageFailure::failed("SQLITE_FULL"));
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
  }
  EXPECT_EQ(asked, 2);
  EXPECT_TRUE(damage->wasTold());
}

// Damage met once while nobody could be told, as the start's loads meet it before the first window:
// it waits and is told when the window asks, once, though no later call meets it.
TEST(StoreDamageTest, DamageMetBeforeAnyWindowIsToldWhenTheFirstWindowAsks) {
  auto damage = std::make_shared<StoreDamage>();
  bool windowOpen = false;
  std::vector<std::string> told;
  damage->setTell([&](const StorageFailure& failure) {
    if (!windowOpen) return false;
    told.push_back(failure.text());
    return true;
  });
  damage->tellWaiting();
  damage->note(StorageFailure::failed("SQLITE_CORRUPT"));
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
  EXPECT_TRUE(told.empty());
  EXPECT_FALSE(damage->wasTold());

  windowOpen = true;
  damage->tellWaiting();
  damage->tellWaiting();
  EXPECT_EQ(told, std::vector<std::string>{"SQLITE_CORRUPT"});
  EXPECT_TRUE(damage->wasTold());
}

}  // namespace
}  // namespace velmora
