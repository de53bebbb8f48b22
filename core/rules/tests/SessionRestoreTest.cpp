/*
 * Checks how saved window records turn back into windows, and where a reopened tab goes.
 * restore_session takes the window records, the ids of the Nests that exist, the remembered last
 * Nest and the pinned tabs. For each window it sorts tabs and folders into one list per Nest,
 * chooses an active key for each list, matches saved pinned copies to the pinned tabs and picks
 * the Nest to show. reopen_place is independent of this: it fits saved indexes into a current
 * list. The helpers build short records and print a list as text, so order and nesting compare as
 * one string.
 */
#include <gtest/gtest.h>

#include "core/rules/sessions/SessionRestore.hpp"

namespace sessions = velmora_core::sessions;
namespace vi = velmora_interface;
using NestIds = std::vector<std::string>;
using OptText = std::optional<std::string>;

namespace {

// The initializer follows the record's field order, so the folder key comes before the position
// although the parameters have them the other way round.
vi::SessionTabRecord tab(std::string key, std::string nest, std::uint32_t position, OptText folderKey = std::nullopt,
                         bool isActive = false) {
  return {std::move(key), std::move(nest), std::move(folderKey), position, "https://" + key + ".example/", key,
          false,          isActive,        std::nullopt};
}

vi::SessionFolderRecord folder(std::string key, std::string nest, std::uint32_t position, bool open = true) {
  return {std::move(key), std::move(nest), position, "Folder " + key, open};
}

// The keys of a list's entries, a folder as "[key: tab tab]".
std::string layout(const vi::RestoredList& list) {
  std::string out;
  for (const vi::RestoredEntry& entry : list.entries) {
    if (!out.empty()) out += ' ';
    if (const auto* t = std::get_if<vi::RestoredEntry::Tab>(&entry.value)) {
      out += t->tab.key;
      continue;
    }
    // Whatever is not a Tab is read as a Folder; std::get throws if the entry holds anything else.
    const auto& f = std::get<vi::RestoredEntry::Folder>(entry.value);
    out += "[" + f.folder.key + ":";
    for (const auto& t : f.tabs) out += " " + t.key;
    out += "]";
  }
  return out;
}

// Restores one window. ASSERT macros need a function returning void, so the count is checked with
// EXPECT and an empty window is returned when there is none, which keeps front() from being called
// on an empty vector.
vi::RestoredWindow restoreOne(const vi::SessionWindowRecord& window, const NestIds& nests = {"N1", "N2"},
                              const OptText& lastNest = std::nullopt,
                              const std::vector<vi::PinnedTabRecord>& pinned = {}) {
  const auto windows = sessions::restore_session({window}, nests, lastNest, pinned);
  EXPECT_EQ(windows.size(), 1u);
  return windows.empty() ? vi::RestoredWindow{} : windows.front();
}

}  // namespace

TEST(SessionRestore, NoNestsNoWindows) {
  // Without a Nest there is nowhere to put a list, so both records are dropped even though a last
  // Nest is remembered.
  EXPECT_TRUE(sessions::restore_session({vi::SessionWindowRecord{}, vi::SessionWindowRecord{}}, {}, "N1", {}).empty());
}

TEST(SessionRestore, EntriesInSidebarOrder) {
  vi::SessionWindowRecord window{10, 20, 800, 600, "N1"};
  window.folders = {folder("F", "N1", 1), folder("G", "N1", 3), folder("H", "N2", 0)};
  window.tabs = {
      tab("t3", "N1", 3),  // same position as folder G: the folder first
      tab("f2", "N1", 2, "F"),    tab("f1", "N1", 1, "F"),
      tab("o1", "N1", 9, "H"),                          // its folder belongs to another Nest: an orphan
      tab("o0", "N1", 0, "gone"),                       // an orphan, by its old position
      tab("t1a", "N1", 1),        tab("t1b", "N1", 1),  // equal positions keep record order
      tab("x", "N3", 0),                                // a Nest that no longer exists
  };
  const vi::RestoredWindow restored = restoreOne(window);
  EXPECT_EQ(restored.x, 10);
  EXPECT_EQ(restored.height, 600);
  EXPECT_EQ(restored.nestId, "N1");
  // Lists exist for N1 and N2 only: tab x names N3, which is not among the Nests passed in, so it
  // is left out.
  ASSERT_EQ(restored.lists.size(), 2u);
  // F at 1 comes before t1a and t1b because a folder wins a tie, and inside it f1 at 1 precedes f2
  // at 2. G at 3 is kept though empty. Orphans come after all placed entries, ordered by old
  // position: o0 at 0, then o1 at 9.
  EXPECT_EQ(layout(restored.lists[0]), "[F: f1 f2] t1a t1b [G:] t3 o0 o1");
  // An orphan keeps its old folder key.
  const auto& orphan = std::get<vi::RestoredEntry::Tab>(restored.lists[0].entries[5].value).tab;
  EXPECT_EQ(orphan.folderKey, OptText("gone"));
  // A Nest with folders and no tabs: the folders, no active key.
  EXPECT_EQ(layout(restored.lists[1]), "[H:]");
  EXPECT_EQ(restored.lists[1].activeKey, std::nullopt);
}

TEST(SessionRestore, ActiveKey) {
  struct Case {
    const char* name;
    std::vector<vi::SessionFolderRecord> folders;
    std::vector<vi::SessionTabRecord> tabs;
    std::vector<vi::SessionActivePinned> activePinned;
    OptText expected;
  };
  // The choice falls through in steps: the Nest's first pinned mark if its copy was restored, then
  // the first marked tab in sidebar order, then the first tab that is loose or in an open folder,
  // then the first tab of a closed folder. In the first case a and b are both marked, and b wins
  // because its folder stands at 0 and a at 1; that the folder is closed does not matter for a
  // marked tab.
  const Case cases[] = {
      {"the marked tab, in sidebar order",
       {folder("F", "N1", 0, false)},
       {tab("a", "N1", 1, std::nullopt, true), tab("b", "N1", 0, "F", true)},
       {},
       "b"},
      {"the active pinned copy first",
       {},
       {tab("a", "N1", 0, std::nullopt, true)},
       {{"N1", "copy-P"}, {"N1", "copy-Q"}},
       "copy-P"},
      {"a mark whose copy was dropped falls back",
       {},
       {tab("a", "N1", 0), tab("b", "N1", 1, std::nullopt, true)},
       {{"N1", "copy-gone"}},
       "b"},
      {"only the first mark of a Nest counts", {}, {tab("a", "N1", 0)}, {{"N1", "copy-gone"}, {"N1", "copy-P"}}, "a"},
      {"closed folder first, then a loose tab",
       {folder("F", "N1", 0, false)},
       {tab("f", "N1", 0, "F"), tab("a", "N1", 1)},
       {},
       "a"},
      {"an open folder's first tab", {folder("F", "N1", 0)}, {tab("f", "N1", 0, "F"), tab("a", "N1", 1)}, {}, "f"},
      {"only closed folders",
       {folder("F", "N1", 0, false), folder("G", "N1", 1, false)},
       {tab("g", "N1", 0, "G"), tab("f", "N1", 0, "F")},
       {},
       "f"},
      {"nothing but the active pinned copy", {}, {}, {{"N1", "copy-P"}}, "copy-P"},
  };
  const std::vector<vi::PinnedTabRecord> pinned{{"P", "https://p.example/", "P"}, {"Q", "https://q.example/", "Q"}};
  for (const Case& c : cases) {
    vi::SessionWindowRecord window{0, 0, 1, 1, "N1", c.folders, c.tabs, {}, c.activePinned};
    // Only P has a saved copy, so copy-P is a mark that can hold, while copy-gone names nothing
    // and the choice moves on to the list's tabs.
    window.pinned = {{"copy-P", "P", "https://p.example/a", "P a", vi::Bytes{1, 2}}};
    const vi::RestoredWindow restored = restoreOne(window, {"N1"}, std::nullopt, pinned);
    ASSERT_EQ(restored.lists.size(), 1u) << c.name;
    EXPECT_EQ(restored.lists[0].activeKey, c.expected) << c.name;
  }
}

TEST(SessionRestore, PinnedCopies) {
  vi::SessionWindowRecord window{};
  window.pinned = {{"c1", "P", "https://p.example/later", "P later", vi::Bytes{7}},
                   {"c2", "P", std::nullopt, "second copy", std::nullopt},
                   {"c3", "unpinned", "https://u.example/", "U", std::nullopt}};
  const std::vector<vi::PinnedTabRecord> pinned{
      {"P", "https://p.example/", "P"}, {"Q", "https://q.example/", "Q"}, {"P", "https://p2.example/", "P2"}};
  const vi::RestoredWindow restored = restoreOne(window, {"N1"}, std::nullopt, pinned);
  // The result follows the pinned tabs, not the saved copies. P takes its first saved copy, c1,
  // with that copy's address, title and state; c2 and the second pinned record with key P add
  // nothing. Q has no saved copy, so it starts from its pinned address without a copy key. c3 is
  // dropped because its key is not pinned.
  EXPECT_EQ(restored.pinned,
            (std::vector<vi::RestoredCopy>{{"P", "c1", "https://p.example/later", "P later", vi::Bytes{7}},
                                           {"Q", std::nullopt, "https://q.example/", "Q", std::nullopt}}));
  // Copies are held by the window and not by a Nest's list, so with no tabs, folders or active
  // mark there is no list.
  EXPECT_TRUE(restored.lists.empty());
}

TEST(SessionRestore, NestToShow) {
  vi::SessionWindowRecord withActive{};
  withActive.tabs = {tab("a", "N2", 0)};
  struct Case {
    const char* name;
    vi::SessionWindowRecord window;
    OptText lastNest;
    std::string expected;
  };
  vi::SessionWindowRecord savedNest{};
  savedNest.nestId = "N3";
  vi::SessionWindowRecord deletedNest = withActive;
  deletedNest.nestId = "gone";
  vi::SessionWindowRecord empty{};
  empty.nestId = "gone";
  // Each case removes one more source: the saved Nest if it exists, the first list with an active
  // key, the remembered Nest if it exists, then the first Nest. In the second case "gone" is
  // skipped and N2 wins through its tab a, although N1 is remembered.
  const Case cases[] = {
      {"the saved Nest, even without a list", savedNest, std::nullopt, "N3"},
      {"first list with an active key", deletedNest, "N1", "N2"},
      {"the remembered last Nest", empty, "N3", "N3"},
      {"a remembered Nest that is gone", empty, "gone", "N1"},
      {"nothing remembered", vi::SessionWindowRecord{}, std::nullopt, "N1"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(restoreOne(c.window, {"N1", "N2", "N3"}, c.lastNest).nestId, c.expected) << c.name;
  }
}

TEST(SessionRestore, AWindowComesBackWithItsSizeAndWhetherItWasMaximized) {
  for (const bool maximized : {false, true}) {
    vi::SessionWindowRecord window{};
    window.width = 1024;
    window.height = 700;
    window.maximized = maximized;
    const auto restored = restoreOne(window);
    EXPECT_EQ(restored.width, 1024);
    EXPECT_EQ(restored.height, 700);
    EXPECT_EQ(restored.maximized, maximized);
  }
}

TEST(SessionRestore, ReopenPlace) {
  const std::vector<vi::ListEntry> entries{
      {vi::ListEntry::Tab{1}}, {vi::ListEntry::Folder{9, true, {4, 5}}}, {vi::ListEntry::Tab{2}}};
  using Place = vi::ReopenPlace;
  struct Case {
    const char* name;
    std::optional<std::uint64_t> folder;
    std::uint32_t entryIndex;
    std::uint32_t folderIndex;
    std::optional<std::uint32_t> pinnedIndex;
    std::uint32_t pinnedCount;
    Place expected;
  };
  // A pinned index decides first, even when a folder is given, and is held to the pinned count: 7
  // of 3 becomes 3. Folder 9 holds two tabs, so index 8 becomes 2, the place after its last tab.
  // When the folder is gone, the two indexes are added to give a loose place: 1 + 1 = 2, while 2 +
  // 5 = 7 is held to the 3 entries.
  const Case cases[] = {
      {"pinned beyond the count", std::nullopt, 0, 0, 7, 3, {Place::Pinned{3}}},
      {"pinned within", 9, 0, 0, 1, 3, {Place::Pinned{1}}},
      {"loose", std::nullopt, 1, 0, std::nullopt, 0, {Place::Loose{1}}},
      {"loose beyond the end", std::nullopt, 10, 0, std::nullopt, 0, {Place::Loose{3}}},
      {"into its folder", 9, 1, 1, std::nullopt, 0, {Place::Folder{9, 1}}},
      {"beyond the folder's size", 9, 1, 8, std::nullopt, 0, {Place::Folder{9, 2}}},
      {"folder gone", 7, 1, 1, std::nullopt, 0, {Place::Loose{2}}},
      {"folder gone, at most the end", 7, 2, 5, std::nullopt, 0, {Place::Loose{3}}},
      {"folder gone, the sum saturates", 7, UINT32_MAX, 5, std::nullopt, 0, {Place::Loose{3}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sessions::reopen_place(entries, c.folder, c.entryIndex, c.folderIndex, c.pinnedIndex, c.pinnedCount),
              c.expected)
        << c.name;
  }
}

TEST(SessionRestore, FoldersSharingAKeyBothKeepTheirTabsWhole) {
  vi::SessionWindowRecord window{};
  window.folders = {folder("F", "N1", 0), folder("F", "N1", 1)};
  window.tabs = {tab("a", "N1", 0, "F"), tab("b", "N1", 0)};
  window.tabs[0].state = vi::Bytes{1, 2, 3};
  const vi::RestoredWindow restored = restoreOne(window, {"N1"});
  ASSERT_EQ(restored.lists.size(), 1u);
  EXPECT_EQ(layout(restored.lists[0]), "[F: a] b [F: a]");
  // Entries 0 and 2 are the two folders, with the loose b between them. Comparing the whole
  // record, state bytes included, catches a tab that was moved into the first folder and left
  // hollow for the second.
  for (const std::size_t i : {0u, 2u}) {
    const auto& shared = std::get<vi::RestoredEntry::Folder>(restored.lists[0].entries[i].value);
    EXPECT_EQ(shared.tabs[0], window.tabs[0]) << i;
  }
}
