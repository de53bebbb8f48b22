/*
 * Exercises the store handle through its public calls, mostly against in-memory stores and once
 * against a temporary file. Each call answers a std::expected, so a success is checked by its
 * value and a refusal by unwrapping its StorageError with storageErrorOf(). The last two tests
 * open no store: one feeds bytes to the decoder, the other builds a Store that has no core object.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <limits>
#include <thread>

#include "shell/interface/store/Store.hpp"

// The shell's store handle against the real core.
namespace velmora::core {
namespace {

const std::string kKey = "00112233445566778899AABBCCDDEEFF00112233445566778899aabbccddeeff";

// CallError holds one of several alternatives. When the error is not a StorageError, get_if gives
// null, the test is marked failed, and a default StorageError goes back so that the comparison can
// still run.
template <class T>
StorageError storageErrorOf(const std::expected<T, CallError<StorageError>>& result) {
  EXPECT_FALSE(result);
  const auto* error = std::get_if<StorageError>(&result.error());
  EXPECT_NE(error, nullptr);
  return error ? *error : StorageError{};
}

std::shared_ptr<Store> memoryStore() {
  auto store = Store::openInMemory(1);
  EXPECT_TRUE(store);
  return store ? *store : nullptr;
}

TEST(StoreHandle, OpenRefusesKeysThatAreNotSixtyFourHexDigits) {
  // The first key has 63 digits; the second has 64 characters, one of them no hex digit. Length
  // and alphabet are thus refused separately, and BadKey for an unusable path shows that the key
  // is judged first.
  for (const std::string& key : {kKey.substr(1), kKey.substr(1) + "x"}) {
    auto store = Store::open("/nonexistent/velmora.db", key, 1);
    EXPECT_EQ(storageErrorOf(store), StorageError{StorageError::BadKey{}});
  }
}

TEST(StoreHandle, AnotherKeyDoesNotOpenAnExistingFile) {
  const auto path = std::filesystem::temp_directory_path() / ("velmora-handle-" + std::to_string(::getpid()) + ".db");
  {
    // The block drops this store before the file is opened again below.
    auto store = Store::open(path.string(), kKey, 1);
    ASSERT_TRUE(store);
    ASSERT_TRUE((*store)->firstNest("Personal", 1));
  }
  std::string other = kKey;
  // The key still has 64 hex digits, so the refusal must come from the file and not from the key's
  // form.
  other[0] = '1';
  EXPECT_EQ(storageErrorOf(Store::open(path.string(), other, 1)), StorageError{StorageError::NotOpenable{}});
  EXPECT_TRUE(Store::open(path.string(), kKey, 1));
  // The suffixed names are SQLite's side files; remove() accepts a file that does not exist.
  for (const auto* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path.string() + suffix);
}

TEST(StoreHandle, MethodsAnswerRecordsAndTheStoreErrors) {
  auto store = memoryStore();
  auto nests = store->firstNest("Personal", 1);
  ASSERT_TRUE(nests);
  ASSERT_EQ(nests->size(), 1u);
  EXPECT_EQ(storageErrorOf(store->deleteNest((*nests)[0].id)), StorageError{StorageError::LastNest{}});
  EXPECT_EQ(storageErrorOf(store->renameNest("NOPE", "x")), StorageError{StorageError::NoSuchNest{}});
  for (int i = 0; i < 12; ++i)
    ASSERT_TRUE(store->recordVisit("https://e.example/" + std::to_string(i), i, std::nullopt));
  // Twelve addresses were visited but the list stops at ten. Clearing from the lowest possible
  // time then counts all twelve, so the limit is on the listing and not on what is stored.
  EXPECT_EQ(store->recentPages()->size(), 10u);
  EXPECT_EQ(*store->clearHistory(std::numeric_limits<std::int64_t>::min()), 12u);
  EXPECT_FALSE(*store->forgetPermission("https://a.example", PermissionKind::camera));
  ASSERT_TRUE(store->rememberPermission("https://a.example", {PermissionKind::camera}, PermissionAnswer::deny, 2));
  EXPECT_TRUE(*store->forgetPermission("https://a.example", PermissionKind::camera));
}

TEST(StoreHandle, ConcurrentCallsEachTakeTheirOwnReference) {
  auto store = memoryStore();
  std::vector<std::thread> threads;
  // The lambda copies the shared_ptr, one reference per thread. The 100 visits go to four
  // addresses, and a page is listed once however often it was visited.
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([store, t] {
      for (int i = 0; i < 25; ++i) {
        ASSERT_TRUE(store->recordVisit("https://t.example/" + std::to_string(t), i, std::nullopt));
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(store->recentPages()->size(), 4u);
}

TEST(StoreHandle, ErrorBuffersDecodeIntoStorageErrorsOrInterfaceFaults) {
  const std::vector<std::uint8_t> newer = {0, 0, 0, 3, 0, 0, 0, 9};
  auto decoded = liftBuffer<StorageError>(coreBufferFrom(newer));
  ASSERT_TRUE(decoded);
  EXPECT_EQ(*decoded, StorageError{StorageError::NewerVersion{9}});
  // A case number that StorageError lacks must end as an interface fault, not as some
  // StorageError.
  const std::vector<std::uint8_t> unknown = {0, 0, 0, 10};
  auto fault = liftBuffer<StorageError>(coreBufferFrom(unknown));
  ASSERT_FALSE(fault);
  EXPECT_EQ(fault.error().kind(), InterfaceError::Kind::unexpectedEnumCase);
}

// A derived store that answers without a core object.
class FakeStore : public Store {
 public:
  FakeStore() : Store(NoHandle{}) {}
};

TEST(StoreHandle, AStoreWithoutAHandleReleasesNothingInTheCore) {
  { FakeStore fake; }
  SUCCEED();
}

}  // namespace
}  // namespace velmora::core
