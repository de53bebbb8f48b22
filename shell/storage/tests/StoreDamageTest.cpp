#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "shell/base/LogRecorder.hpp"
#include "shell/base/tests/TemporaryFolder.hpp"
#include "shell/storage/Storage.hpp"
#include "shell/storage/StorageOpening.hpp"
#include "shell/storage/StoreDamage.hpp"
#include "shell/storage/tests/FakeKeyring.hpp"
#include "shell/storage/tests/FullMount.hpp"
#include "shell/storage/tests/StorageTestSupport.hpp"

namespace velmora {
namespace {

using namespace std::chrono_literals;
using testing::at;
using testing::run;

constexpr std::int64_t damageNow = 1'700'000'000'000;

std::string fileBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Random bytes, the same on every run, written over part of a file.
struct Damage {
  std::size_t offset = 0;
  std::string noise;
};

// Overwrites `length` bytes in the middle of the file, on a page boundary, with random bytes that
// are the same on every run.
Damage damageMiddle(const std::filesystem::path& file, std::size_t length) {
  const auto size = std::filesystem::file_size(file);
  Damage damage{size / 2 / 4096 * 4096, std::string(length, '\0')};
  EXPECT_GT(size, damage.offset + length) << "the database is too small to damage in its middle";
  std::mt19937 bytes(63);
  for (char& byte : damage.noise) byte = static_cast<char>(bytes() & 0xff);
  std::fstream out(file, std::ios::in | std::ios::out | std::ios::binary);
  out.seekp(static_cast<std::streamoff>(damage.offset));
  out.write(damage.noise.data(), static_cast<std::streamsize>(damage.noise.size()));
  return damage;
}

// A database of 4000 visits where the plan puts it, closed again.
void fillWithHistory(const StorageOpeningPlan& plan, const std::shared_ptr<testing::FakeKeyring>& keyring) {
  auto storage = StorageOpening::open(plan, keyring);
  for (int i = 0; i < 4000; ++i)
    storage->recordVisit("https://visited.example/" + std::to_string(i) + "/" + std::string(80, 'p'),
                         at(damageNow - 1000 * i), std::nullopt);
  run(storage->loginGroupIds());
  storage->close(60s);
}

// Opens the storage as a launch does; what it tells of damage goes to `told`.
std::unique_ptr<Storage> openTelling(const StorageOpeningPlan& plan,
                                     const std::shared_ptr<testing::FakeKeyring>& keyring,
                                     std::vector<DamageReport>& told) {
  auto storage = StorageOpening::open(plan, keyring);
  storage->whenDamaged([&told](const DamageReport& report) {
    told.push_back(report);
    return true;
  });
  run(storage->loginGroupIds());
  return storage;
}

TEST(StoreDamageTest, OnlyCorruptAndNotADatabaseCountAsDamage) {
  const std::vector<std::pair<StorageFailure, bool>> cases{
      {StorageFailure::failed("SQLITE_CORRUPT"), true}, {StorageFailure::failed("SQLITE_NOTADB"), true},
      {StorageFailure::failed("SQLITE_FULL"), false},   {StorageFailure::failed("SQLITE_IOERR"), false},
      {StorageFailure::notOpenable(), false},           {StorageFailure::closed(), false},
  };
  for (const auto& [failure, damage] : cases) EXPECT_EQ(StoreDamage::isDamage(failure), damage) << failure.text();
}

// Random bytes over two pages of a database full of history, as a failing disk leaves them. The
// first call that meets the damage has the database rebuilt from what can still be read and then
// runs on the rebuilt file: every call goes on working, the damaged file is kept beside the
// database, and the user is told once what was lost. The next opening finds no damage.
TEST(StoreDamageTest, TheFirstCallThatMeetsDamageHasTheDatabaseRebuiltAndEveryCallGoesOn) {
  base::testing::TemporaryFolder data;
  auto keyring = std::make_shared<testing::FakeKeyring>();
  const StorageOpeningPlan plan{StorageLocation::file, at(damageNow), at(0), at(0), data.path().string()};
  fillWithHistory(plan, keyring);
  const auto folder = data / "velmora";
  Damage damaged;
  ASSERT_NO_FATAL_FAILURE(damaged = damageMiddle(folder / "velmora.db", 8192));

  log::LogRecorder recorder;
  std::vector<DamageReport> told;
  auto storage = openTelling(plan, keyring, told);
  ASSERT_TRUE(storage->isOpen()) << "the damage is not where the opening reads";
  const std::vector<velmora_interface::PinnedTabRecord> pins{{"pin", "https://pinned.example/", "Pinned"}};
  EXPECT_TRUE(run(storage->savePinnedTabs(pins)));
  storage->recordVisit("https://new.example/", at(damageNow), std::nullopt);
  const auto cleared = run(storage->clearHistory(std::nullopt));
  ASSERT_TRUE(cleared) << "clearing reads every visit, on the rebuilt file: " << cleared.error().text();
  EXPECT_TRUE(run(storage->pruneHistory(at(damageNow))));
  run(storage->loginGroupIds());
  while (g_main_context_iteration(nullptr, FALSE)) {
  }

  ASSERT_EQ(told.size(), 1u) << "told once";
  EXPECT_TRUE(StoreDamage::isDamage(told[0].failure));
  ASSERT_TRUE(told[0].mended);
  EXPECT_TRUE(told[0].mended->keptName.starts_with("velmora-damaged-")) << told[0].mended->keptName;
  // The kept file holds the damaged pages as they were, beside what the run wrote before it met them.
  const std::string kept = fileBytes(folder / told[0].mended->keptName);
  ASSERT_GE(kept.size(), damaged.offset + damaged.noise.size());
  EXPECT_TRUE(kept.compare(damaged.offset, damaged.noise.size(), damaged.noise) == 0) << "the damaged pages are kept";
  const auto parts = told[0].mended->lostParts();
  EXPECT_TRUE(std::ranges::any_of(parts, [](const LostPart& lost) { return lost.part == SavedPart::history; }));
  std::size_t rebuiltLines = 0;
  for (const auto& line : testing::storageLines(recorder)) {
    EXPECT_FALSE(line.starts_with("storage: the database is damaged")) << line;
    if (line.starts_with("storage: the damaged database is rebuilt from what could be read")) ++rebuiltLines;
  }
  EXPECT_EQ(rebuiltLines, 1u);
  EXPECT_TRUE(run(storage->pinnedTabs())->tabs == pins) << "what was written before the damage was met is kept";
  storage->close(10s);

  // The next start opens the rebuilt file and meets no damage.
  auto next = StorageOpening::open(plan, keyring);
  bool toldAgain = false;
  next->whenDamaged([&](const DamageReport&) { return toldAgain = true; });
  EXPECT_TRUE(run(next->clearHistory(std::nullopt)));
  EXPECT_TRUE(run(next->pinnedTabs())->tabs == pins);
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
  EXPECT_FALSE(toldAgain);
  next->close(10s);
}

// A disk with no room for the rebuilt database: the rebuild is refused, the damaged database
// stays as it was with nothing beside it, and what is told is the full disk, so that the user makes
// room and the next start repairs the database.
TEST(StoreDamageTest, ARebuildAFullDiskRefusesIsToldAsTheFullDiskAndTheDatabaseStays) {
  base::testing::TemporaryFolder data;
  auto keyring = std::make_shared<testing::FakeKeyring>();
  const StorageOpeningPlan plan{StorageLocation::file, at(damageNow), at(0), at(0), data.path().string()};
  fillWithHistory(plan, keyring);
  const auto folder = data / "velmora";
  ASSERT_NO_FATAL_FAILURE(damageMiddle(folder / "velmora.db", 8192));
  // A connection of the test's own keeps the database's log and index beside it, so that the
  // database still opens on the disk with no room.
  auto holder = core::Store::open((folder / "velmora.db").string(), *keyring->item, damageNow);
  ASSERT_TRUE(holder);
  testing::FullMount full(data.path());
  if (!full.mounted()) GTEST_SKIP() << "no small disk here: " << full.why();
  const std::string damagedBytes = fileBytes(folder / "velmora.db");

  std::vector<DamageReport> told;
  auto storage = openTelling(plan, keyring, told);
  ASSERT_TRUE(storage->isOpen()) << "the database opens on the full disk";
  EXPECT_FALSE(run(storage->clearHistory(std::nullopt)));
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
  ASSERT_EQ(told.size(), 1u);
  EXPECT_FALSE(told[0].mended);
  ASSERT_TRUE(told[0].repairFailure);
  EXPECT_EQ(told[0].repairFailure->failure.text(), "SQLITE_FULL");
  EXPECT_FALSE(told[0].repairFailure->keptName);
  storage->close(10s);
  EXPECT_EQ(fileBytes(folder / "velmora.db"), damagedBytes);
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    EXPECT_FALSE(name.starts_with("velmora-damaged-") || name.starts_with("velmora-rebuilding")) << name;
  }
}

// A tell that reached nobody (no window open) is tried again at the next damaged answer.
TEST(StoreDamageTest, ATellThatReachedNobodyIsTriedAgain) {
  auto damage = std::make_shared<StoreDamage>();
  int asked = 0;
  damage->setTell([&](const DamageReport&) { return ++asked >= 2; });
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
  damage->setTell([&](const DamageReport& report) {
    if (!windowOpen) return false;
    told.push_back(report.failure.text());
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

// Damage met again after a rebuild, while nobody could be told yet, never takes the place of what
// the rebuild kept and lost, or of why it failed: that is what the first window tells.
TEST(StoreDamageTest, AWaitingRebuildIsToldRatherThanLaterDamage) {
  const std::expected<MendedStore, RepairFailure> mendings[] = {
      MendedStore{"velmora-damaged-x.db", {{"pinned_tabs", 0}}},
      std::unexpected(RepairFailure{StorageFailure::failed("SQLITE_FULL"), std::nullopt}),
  };
  for (const auto& mending : mendings) {
    auto damage = std::make_shared<StoreDamage>();
    bool windowOpen = false;
    std::vector<DamageReport> told;
    damage->setTell([&](const DamageReport& report) {
      if (!windowOpen) return false;
      told.push_back(report);
      return true;
    });
    const auto corrupt = StorageFailure::failed("SQLITE_CORRUPT");
    damage->noteMending(corrupt, mending);
    damage->note(corrupt);
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    windowOpen = true;
    damage->tellWaiting();
    ASSERT_EQ(told.size(), 1u);
    if (mending) {
      ASSERT_TRUE(told[0].mended);
      EXPECT_EQ(told[0].mended->keptName, "velmora-damaged-x.db");
    } else {
      ASSERT_TRUE(told[0].repairFailure);
      EXPECT_EQ(told[0].repairFailure->failure.text(), "SQLITE_FULL");
    }
  }
}

}  // namespace
}  // namespace velmora
