/*
 * Checks how a keyed set of rows follows a list of items, by logging the make, update and drop
 * calls it hands back and comparing the whole log as strings. Each test starts with an empty
 * recorder; several clear the log after a first sync, so that the calls of the second stand alone,
 * and then look at the order or the addresses of the rows. The result of a sync tells whether the
 * sequence of keys changed, not whether a row was updated.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/kit/KeyedRows.hpp"

namespace velmora::kit {
namespace {

struct Item {
  int key = 0;
  std::string text;
};

struct Row {
  int key = 0;
  std::string shown;
};

// Brings the rows to `items` and writes down every call the rows made: "make 1", "update 1 a", "drop 2".
struct Recorder {
  KeyedRows<int, Row> rows;
  std::vector<std::string> calls;

  bool sync(const std::vector<Item>& items) {
    return rows.sync(
        items, [](const Item& item) { return item.key; },
        [this](const Item& item) {
          calls.push_back("make " + std::to_string(item.key));
          // The text can start empty because a new key is updated right after it is made: the item
          // 2, "b" logs "make 2" and then "update 2 b".
          return std::make_unique<Row>(Row{item.key, ""});
        },
        [this](const Item& item, Row& row) {
          calls.push_back("update " + std::to_string(item.key) + " " + item.text);
          row.shown = item.text;
        },
        [this](Row& row) { calls.push_back("drop " + std::to_string(row.key)); });
  }

  std::vector<int> order() const {
    std::vector<int> keys;
    for (const auto& [key, row] : rows.ordered()) {
      // Ties each pointer to the key beside it, so a mixed-up pair fails even when the keys are in
      // order.
      EXPECT_EQ(row->key, key);
      keys.push_back(key);
    }
    return keys;
  }
};

TEST(KeyedRows, MakesRowsForNewKeysAndUpdatesEveryRow) {
  Recorder recorder;
  EXPECT_TRUE(recorder.sync({{1, "a"}, {2, "b"}}));
  EXPECT_EQ(recorder.calls, (std::vector<std::string>{"make 1", "update 1 a", "make 2", "update 2 b"}));
  EXPECT_EQ(recorder.order(), (std::vector<int>{1, 2}));
  EXPECT_EQ(recorder.rows.ordered()[1].second->shown, "b");
}

TEST(KeyedRows, KeepsTheRowOfAKeyThatStays) {
  Recorder recorder;
  recorder.sync({{1, "a"}, {2, "b"}});
  Row* first = recorder.rows.ordered()[0].second;
  recorder.calls.clear();
  // The same keys in the same order: updated in place, and the order did not change.
  EXPECT_FALSE(recorder.sync({{1, "a2"}, {2, "b"}}));
  EXPECT_EQ(recorder.calls, (std::vector<std::string>{"update 1 a2", "update 2 b"}));
  // The same address means the row was kept, not replaced by an equal one, so a pointer taken
  // before the sync still reaches it.
  EXPECT_EQ(recorder.rows.ordered()[0].second, first);
  EXPECT_EQ(first->shown, "a2");
}

TEST(KeyedRows, DropsTheRowsOfKeysThatAreGone) {
  Recorder recorder;
  recorder.sync({{1, "a"}, {2, "b"}, {3, "c"}});
  recorder.calls.clear();
  EXPECT_TRUE(recorder.sync({{3, "c"}, {4, "d"}}));
  // Drops come after every make and update, in the order the rows had before: 1 and 2 go last
  // although they stood first.
  EXPECT_EQ(recorder.calls, (std::vector<std::string>{"update 3 c", "make 4", "update 4 d", "drop 1", "drop 2"}));
  EXPECT_EQ(recorder.order(), (std::vector<int>{3, 4}));
  EXPECT_EQ(recorder.rows.size(), 2u);

  recorder.calls.clear();
  EXPECT_TRUE(recorder.sync({}));
  EXPECT_EQ(recorder.calls, (std::vector<std::string>{"drop 3", "drop 4"}));
  EXPECT_TRUE(recorder.rows.empty());
  // Nothing left, nothing to drop again.
  EXPECT_FALSE(recorder.sync({}));
}

TEST(KeyedRows, FollowsANewOrderWithTheSameRows) {
  Recorder recorder;
  recorder.sync({{1, "a"}, {2, "b"}, {3, "c"}});
  const std::vector<Row*> before = recorder.rows.orderedRows();
  recorder.calls.clear();
  EXPECT_TRUE(recorder.sync({{3, "c"}, {1, "a"}, {2, "b"}}));
  EXPECT_EQ(recorder.calls, (std::vector<std::string>{"update 3 c", "update 1 a", "update 2 b"}));
  // `before` holds the rows of 1, 2 and 3 at places 0, 1 and 2, so the order 3, 1, 2 reads places
  // 2, 0, 1.
  EXPECT_EQ(recorder.rows.orderedRows(), (std::vector<Row*>{before[2], before[0], before[1]}));
}

TEST(KeyedRows, ForEachReachesEveryRow) {
  Recorder recorder;
  recorder.sync({{5, "e"}, {6, "f"}});
  std::vector<int> reached;
  recorder.rows.forEach([&](Row& row) { reached.push_back(row.key); });
  EXPECT_EQ(reached, (std::vector<int>{5, 6}));
}

}  // namespace
}  // namespace velmora::kit
