#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "shell/storage/WriteTrouble.hpp"

namespace velmora {
namespace {

// The user hears of refused changes once per failing period, and only of the store's own failures;
// each owner that still lives writes again when a period ends.
TEST(WriteTroubleTest, TellsOncePerFailingPeriodAndRewritesWhenItEnds) {
  std::vector<std::string> told;
  bool windowOpen = false;
  WriteTrouble trouble([&](const StorageFailure& failure) {
    if (!windowOpen) return false;
    told.push_back(failure.text());
    return true;
  });
  int pinnedRewrites = 0;
  int goneRewrites = 0;
  auto pinned = std::make_shared<int>(0);
  auto gone = std::make_shared<int>(0);
  trouble.whenWritesWork(pinned, [&] { ++pinnedRewrites; });
  trouble.whenWritesWork(gone, [&] { ++goneRewrites; });
  gone.reset();

  // Refusals of the request itself and a store that never opened are no trouble of the disk.
  for (const StorageFailure& failure : {StorageFailure::closed(), StorageFailure::noSuchNest(),
                                        StorageFailure::lastNest(), StorageFailure::emptyName()})
    trouble.failed(failure);
  EXPECT_FALSE(trouble.isFailing());
  trouble.succeeded();
  EXPECT_EQ(pinnedRewrites, 0);

  // With no window open nobody is told: the next refusal tries again.
  trouble.failed(StorageFailure::failed("SQLITE_FULL"));
  EXPECT_TRUE(trouble.isFailing());
  EXPECT_TRUE(told.empty());
  windowOpen = true;
  trouble.failed(StorageFailure::failed("SQLITE_FULL"));
  trouble.failed(StorageFailure::failed("SQLITE_IOERR"));
  EXPECT_EQ(told, (std::vector<std::string>{"SQLITE_FULL"}));

  trouble.succeeded();
  EXPECT_FALSE(trouble.isFailing());
  EXPECT_EQ(pinnedRewrites, 1);
  EXPECT_EQ(goneRewrites, 0);
  trouble.succeeded();
  EXPECT_EQ(pinnedRewrites, 1);

  // A new period is told anew.
  trouble.failed(StorageFailure::failed("SQLITE_IOERR"));
  EXPECT_EQ(told, (std::vector<std::string>{"SQLITE_FULL", "SQLITE_IOERR"}));
}

TEST(WriteTroubleTest, RefusesAMissingTell) { EXPECT_THROW(WriteTrouble(nullptr), std::invalid_argument); }

}  // namespace
}  // namespace velmora
