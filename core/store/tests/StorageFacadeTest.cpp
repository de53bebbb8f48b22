/*
 * Checks the facade that the rest of the program uses in front of the store engine: how it passes
 * engine errors on, lets one thread in at a time, and turns stored rows into history, search and
 * connection results. Most tests fill a new in-memory facade through its public calls and compare
 * what comes back. Where a test needs rows or damage that those calls do not produce, it reaches
 * the engine through locked(), which runs a callback on the engine while the facade's lock is
 * held. An exception leaving such a callback makes the facade unusable, whereas an error returned
 * as a result does not.
 */
#include <atomic>
#include <thread>

#include "core/rules/connections/Connections.hpp"
#include "core/store/storage/Store.hpp"
#include "core/store/store/Attempt.hpp"
#include "core/store/tests/StoreTestSupport.hpp"

namespace velmora_core::storage {
namespace {

using vi::StorageError;

// Dereferences the result unchecked, so it relies on an in-memory store opening. Ownership passes
// to the caller, and each call gives a separate store.
std::unique_ptr<Store> memoryFacade() { return std::move(*Store::open_in_memory(1)); }

TEST(StorageFacade, OpeningPassesTheEngineErrorsOn) {
  velmora_store::testing::TempFolder folder;
  // 63 characters is one short of a key, so this is refused as a bad key before the same path is
  // used for a real file.
  EXPECT_EQ(Store::open(folder.file("a.db"), std::string(63, 'a'), 1).error(), StorageError{StorageError::BadKey{}});
  // The opened store is a temporary that closes at the end of this statement, leaving a file made
  // with kKey for the wrong key to be tried on.
  ASSERT_TRUE(Store::open(folder.file("a.db"), velmora_store::testing::kKey, 1));
  EXPECT_EQ(Store::open(folder.file("a.db"), velmora_store::testing::kOtherKey, 1).error(),
            StorageError{StorageError::NotOpenable{}});
}

TEST(StorageFacade, CallsFromManyThreadsRunOneAtATime) {
  auto store = memoryFacade();
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    // t is captured by value because the loop goes on changing it while the threads run. The store
    // is shared by reference and stays alive until the joins below.
    threads.emplace_back([&store, t] {
      for (int i = 0; i < 50; ++i) {
        // A failed ASSERT only returns from this thread's lambda, so the other threads go on and
        // the joins are still reached. The times run from 0 to 7049 ms, so all visits fall in one
        // day.
        ASSERT_TRUE(store->record_visit("https://t" + std::to_string(t) + ".example/" + std::to_string(i % 5),
                                        t * 1000 + i, std::nullopt));
        ASSERT_TRUE(store->recent_pages());
      }
    });
  }
  for (auto& thread : threads) thread.join();
  auto page = store->history_page("", {0}, 0, 0);
  ASSERT_TRUE(page);
  std::size_t entries = 0;
  for (const auto& day : page->days) entries += day.entries.size();
  EXPECT_EQ(entries, 40u);  // 8 threads x 5 addresses, each once in the one day
  // The return value counts visits, not pages: 8 threads x 50 visits make 400, though there are
  // only 40 addresses. The lowest possible time leaves no visit out.
  EXPECT_EQ(*store->clear_history(std::numeric_limits<std::int64_t>::min()), 400u);
}

TEST(StorageFacade, AFailureInsideTheLockPoisonsTheStoreForGood) {
  auto store = memoryFacade();
  std::atomic<bool> inside = false;
  // The callback only throws, so its result type has to be written out; it would otherwise be
  // deduced as void. The exception must reach the caller unchanged and not become a StorageError.
  EXPECT_THROW((void)store->locked([&](velmora_store::store::Store&) -> velmora_store::store::StoreResult<int> {
    inside = true;
    throw std::runtime_error("boom");
  }),
               std::runtime_error);
  EXPECT_TRUE(inside);
  const StorageError poisoned{StorageError::Failed{"poisoned"}};
  // A read and a write are both refused, so the poisoning covers the store as a whole and not just
  // the call that failed.
  EXPECT_EQ(store->nests().error(), poisoned);
  EXPECT_EQ(store->record_visit("https://a.example/", 1, std::nullopt).error(), poisoned);
  // A store opened again is not poisoned.
  EXPECT_TRUE(memoryFacade()->nests());
}

TEST(StorageFacade, AnEngineErrorDoesNotPoison) {
  auto store = memoryFacade();
  // A refusal by the engine comes back as a value and no exception crosses the lock, so the next
  // call works as before.
  EXPECT_EQ(store->rename_nest("NOPE", "x").error(), StorageError{StorageError::NoSuchNest{}});
  EXPECT_TRUE(store->nests());
}

TEST(StorageFacade, HistoryPageFiltersOnlyWhenTheWordsHaveWords) {
  auto store = memoryFacade();
  ASSERT_TRUE(store->record_visit("https://news.example/today", 10, std::nullopt));
  ASSERT_TRUE(store->record_visit("https://mail.example/", 11, std::nullopt));
  ASSERT_TRUE(store->set_title("https://mail.example/", "Inbox Mail"));
  auto entriesFor = [&](std::string_view words) {
    std::vector<std::string> urls;
    const auto page = store->history_page(words, {0}, 0, 0);
    for (const auto& day : page->days) {
      for (const auto& entry : day.entries) urls.push_back(entry.url);
    }
    return urls;
  };
  // Spaces and tabs hold no word, so nothing is filtered and both pages come back, the newer one
  // (11) before the older (10).
  EXPECT_EQ(entriesFor("  \t"), (std::vector<std::string>{"https://mail.example/", "https://news.example/today"}));
  // Case does not matter, and a word may match the title: "inbox" appears only there.
  EXPECT_EQ(entriesFor("INBOX mail"), (std::vector<std::string>{"https://mail.example/"}));
  // Here both words come from the address, one from the host and one from the path, as this page
  // was given no title.
  EXPECT_EQ(entriesFor("news today"), (std::vector<std::string>{"https://news.example/today"}));
  EXPECT_TRUE(entriesFor("nothing").empty());
}

TEST(StorageFacade, RecentPagesAreAtMostTen) {
  auto store = memoryFacade();
  for (int i = 0; i < 12; ++i)
    ASSERT_TRUE(store->record_visit("https://e.example/" + std::to_string(i), i, std::nullopt));
  auto pages = store->recent_pages();
  ASSERT_EQ(pages->size(), 10u);
  // Twelve pages were visited at times 0 to 11, so the list starts with the latest.
  EXPECT_EQ((*pages)[0].url, "https://e.example/11");
}

TEST(StorageFacade, CommandBarHistoryRanksAndLeavesOutAddressesWhateverTheirFragment) {
  auto store = memoryFacade();
  auto visit = [&](const std::string& url, const std::string& title, std::int64_t at) {
    ASSERT_TRUE(store->record_visit(url, at, std::nullopt));
    ASSERT_TRUE(store->set_title(url, title));
  };
  // Visited twice, so it ranks above docs.example/b even though that page was visited later (12
  // against 11).
  visit("https://docs.example/a", "Rust docs", 10);
  visit("https://docs.example/a", "Rust docs", 11);
  visit("https://docs.example/b", "Rust book", 12);
  visit("https://other.example/rust", "Other", 13);
  // Its title begins with the query, so it would be among the hits if it were not left out. The
  // address passed below differs only in its fragment, #other against #top, and still excludes it.
  visit("https://open.example/#top", "Rust open", 14);
  EXPECT_TRUE(store->command_bar_history("   ", {}, 4)->empty());
  auto hits = store->command_bar_history("rust", {"https://open.example/#other"}, 4);
  ASSERT_TRUE(hits);
  std::vector<std::string> urls;
  for (const auto& hit : *hits) urls.push_back(hit.url);
  // Titles beginning with the query first (more visits first), the address-only match last.
  EXPECT_EQ(urls, (std::vector<std::string>{"https://docs.example/a", "https://docs.example/b",
                                            "https://other.example/rust"}));
  EXPECT_EQ((*hits)[0].visits, 2u);
  EXPECT_EQ((*hits)[0].lastVisitMs, 11);
}

TEST(StorageFacade, SiteHistoryListsOtherPagesOfTheSiteNewestFirst) {
  auto store = memoryFacade();
  ASSERT_TRUE(store->record_visit("https://www.site.example/one", 10, std::nullopt));
  ASSERT_TRUE(store->record_visit("https://site.example/two", 20, std::nullopt));
  ASSERT_TRUE(store->record_visit("https://site.example/here", 30, std::nullopt));
  ASSERT_TRUE(store->record_visit("https://site.example/here#part", 40, std::nullopt));
  ASSERT_TRUE(store->record_visit("https://elsewhere.example/", 50, std::nullopt));
  auto hits = store->site_history("https://site.example/here#x", 4);
  ASSERT_TRUE(hits);
  std::vector<std::string> urls;
  for (const auto& hit : *hits) urls.push_back(hit.url);
  EXPECT_EQ(urls, (std::vector<std::string>{"https://site.example/two", "https://www.site.example/one"}));
  // An address without a host belongs to no site, which gives an empty list and not an error.
  EXPECT_TRUE(store->site_history("about:blank", 4)->empty());
}

TEST(StorageFacade, PreparingHistorySearchReadsWhatTheSearchesKeepAheadOfTheFirstSearch) {
  auto store = memoryFacade();
  ASSERT_TRUE(store->record_visit("https://docs.example/a", 10, std::nullopt));
  ASSERT_TRUE(store->record_visit("https://docs.example/a", 20, std::nullopt));
  ASSERT_TRUE(store->record_visit("https://docs.example/b", 30, std::nullopt));
  EXPECT_FALSE(store->history_search_prepared()) << "nothing is read before it is asked for";

  ASSERT_TRUE(store->prepare_history_search());
  EXPECT_TRUE(store->history_search_prepared());
  // A visit the kept tables have not seen: it shows that the search below answers from them.
  ASSERT_TRUE(store->locked([](velmora_store::store::Store& e) {
    return velmora_store::store::attempt([&] {
      velmora_store::store::must(e.connection().executeBatch(
          "INSERT INTO history_visits (item_id, visited_at) SELECT id, 99 FROM history_items WHERE url = "
          "'https://docs.example/b'"));
    });
  }));
  // The table now holds two visits to b, the later at 99, but the answer still says one visit at
  // 30. That is the content read by the preparation, before the direct insert.
  EXPECT_EQ(
      *store->command_bar_history("docs", {}, 4),
      (std::vector<vi::HistoryHit>{{"https://docs.example/a", "", 2, 20}, {"https://docs.example/b", "", 1, 30}}));
  // Asked again, it keeps what it holds instead of reading it twice.
  ASSERT_TRUE(store->prepare_history_search());
  EXPECT_EQ((*store->command_bar_history("docs", {}, 4))[1].visits, 1u);

  // A write that drops the tables leaves them to be prepared again, and that reads them afresh.
  ASSERT_EQ(*store->prune_history(15), 1u);
  EXPECT_FALSE(store->history_search_prepared());
  ASSERT_TRUE(store->prepare_history_search());
  EXPECT_TRUE(store->history_search_prepared());
  // Read afresh, a has one visit left and b has two, including the one inserted directly, so their
  // order is reversed.
  EXPECT_EQ(
      *store->command_bar_history("docs", {}, 4),
      (std::vector<vi::HistoryHit>{{"https://docs.example/b", "", 2, 99}, {"https://docs.example/a", "", 1, 20}}));
}

TEST(StorageFacade, PreparingHistorySearchThatCannotReadKeepsNothingAndSaysWhy) {
  auto store = memoryFacade();
  ASSERT_TRUE(store->record_visit("https://docs.example/a", 10, std::nullopt));
  ASSERT_TRUE(store->locked([](velmora_store::store::Store& e) {
    // Renaming the table makes the next read of it fail with a plain SQL error, while the facade
    // itself stays usable.
    return velmora_store::store::attempt(
        [&] { velmora_store::store::must(e.connection().executeBatch("ALTER TABLE history_visits RENAME TO gone")); });
  }));
  EXPECT_EQ(store->prepare_history_search().error(), StorageError{StorageError::Failed{"SQLITE_ERROR"}});
  EXPECT_FALSE(store->history_search_prepared());
}

TEST(StorageFacade, ConnectionStartChecksKindAndStoresTheBareHost) {
  auto store = memoryFacade();
  const StorageError unknown{StorageError::UnknownConnection{}};
  // Takes whichever kind the inventory lists first, so the test does not depend on a particular
  // id.
  const std::string kind = connections::inventory().front().id;
  EXPECT_EQ(store->connection_started("no-such-kind", "a.example", 1).error(), unknown);
  EXPECT_EQ(store->connection_started(kind, "", 1).error(), unknown);
  // A full address is refused where a bare host is expected, with the same error as an unknown
  // kind. The empty list below shows that none of the three refused calls left a record behind.
  EXPECT_EQ(store->connection_started(kind, "https://a.example/path", 1).error(), unknown);
  EXPECT_TRUE(store->connections(0)->records.empty());
  auto id = store->connection_started(kind, "Updates.EXAMPLE", 5);
  ASSERT_TRUE(id);
  auto list = store->connections(0);
  ASSERT_EQ(list->records.size(), 1u);
  EXPECT_EQ(list->records[0].id, *id);
  // The host is stored in lower case, so differently written forms of one host compare equal.
  EXPECT_EQ(list->records[0].host, "updates.example");
  EXPECT_EQ(list->records[0].state, vi::ConnectionState{vi::ConnectionState::Running{}});
  EXPECT_TRUE(*store->connection_ended(*id, {vi::ConnectionOutcome::Done{200}}, 10, 20, 6));
  EXPECT_EQ(store->connections(0)->records[0].state,
            (vi::ConnectionState{vi::ConnectionState::Ended{vi::ConnectionOutcome{vi::ConnectionOutcome::Done{200}}}}));
}

TEST(StorageFacade, SessionStateOfZeroBytesReadsBackAsNoState) {
  auto store = memoryFacade();
  auto nest = (*store->first_nest("Personal", 1))[0].id;
  vi::SessionWindowSave window;
  window.nestId = nest;
  // Writing zero bytes is accepted, but the state reads back as absent and not as an empty list. U
  // is saved beside it with real bytes to show that only the empty state is treated this way.
  window.tabs.push_back(
      {"T", nest, std::nullopt, 0, "https://a.example/", "A", false, true, {vi::StateWrite::Set{{}}}});
  window.tabs.push_back({"U", nest, std::nullopt, 1, std::nullopt, "B", true, false, {vi::StateWrite::Set{{9, 8}}}});
  ASSERT_TRUE(store->save_session({window}));
  auto windows = store->session();
  ASSERT_EQ(windows->size(), 1u);
  EXPECT_FALSE((*windows)[0].tabs[0].state);
  EXPECT_EQ((*windows)[0].tabs[1].state, (vi::Bytes{9, 8}));
  EXPECT_EQ((*windows)[0].nestId, nest);
}

TEST(StorageFacade, ConnectionsAreCappedAtTwoThousand) {
  auto store = memoryFacade();
  // 2000 rows fill the cap exactly, so nothing is left out and olderLeftOut must be false. With
  // 2500 the list is still 2000 long and the flag must be true.
  for (int n : {2000, 2500}) {
    ASSERT_TRUE(store->prune_connections(std::numeric_limits<std::int64_t>::max()));
    // The result type is written out because the two returns differ, and a bare {} gives the
    // compiler nothing to deduce from.
    ASSERT_TRUE(store->locked([&](velmora_store::store::Store& engine) -> velmora_store::store::StoreResult<void> {
      const std::string fill =
          "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(n) +
          ") INSERT INTO connections (kind, host, started_ms, outcome) SELECT 'k', 'h', i, 'running' FROM n;";
      if (!engine.connection().executeBatch(fill.c_str())) return std::unexpected(velmora_store::testing::failed("x"));
      return {};
    }));
    auto list = store->connections(0);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->records.size(), 2000u);
    EXPECT_EQ(list->olderLeftOut, n > 2000);
  }
}

}  // namespace
}  // namespace velmora_core::storage
