#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <random>
#include <set>
#include <sstream>

#include "core/store/storage/Store.hpp"
#include "core/store/store/Attempt.hpp"
#include "core/store/tests/StoreTestSupport.hpp"

// A database damaged on disk, rebuilt from what can still be read.
namespace velmora_store {
namespace {

namespace fs = std::filesystem;
using rebuild::DamagedTable;
using sessions::SessionTabSave;
using sessions::SessionWindowSave;
using sessions::StateWrite;
using store::Store;
using testing::kKey;
using testing::TempFolder;

constexpr std::size_t kPageSize = 4096;
constexpr int kVisits = 1500;
constexpr int kPermissionSites = 1000;
constexpr const char* kLongTitleUrl = "https://site750.example/a/long/enough/path";
constexpr const char* kKeptName = "velmora-damaged-2026-01-02-030405.db";

std::string fileBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::string errorText(const velmora_interface::StorageError& error) {
  if (const auto* failed = std::get_if<velmora_interface::StorageError::Failed>(&error.value)) return failed->code;
  return "case " + std::to_string(error.value.index());
}

// A page of a table's tree as the sqlcipher client's page statistics give it (the library the
// store loads has none). Paths name a page by its place in the tree ("/", "/000/", "/000/001/"),
// so that sorting them puts the pages in key order.
struct PageStat {
  std::int64_t page = 0;
  std::string type;
  std::string path;
  std::int64_t cells = 0;
};

std::vector<PageStat> pageStatsOf(const std::string& database, const std::string& table) {
  const std::string script = "PRAGMA key = \"x'" + kKey + "'\"; SELECT pageno, pagetype, path, ncell FROM dbstat " +
                             "WHERE name = '" + table + "' ORDER BY path;";
  int out[2];
  if (::pipe(out) != 0) return {};
  const pid_t child = ::fork();
  if (child == 0) {
    ::dup2(out[1], 1);
    ::close(out[0]);
    ::execlp("sqlcipher", "sqlcipher", database.c_str(), script.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(out[1]);
  std::string printed;
  char buffer[4096];
  for (ssize_t got; (got = ::read(out[0], buffer, sizeof buffer)) > 0;)
    printed.append(buffer, static_cast<std::size_t>(got));
  ::close(out[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  std::istringstream lines(printed);
  std::vector<PageStat> pages;
  for (std::string line; std::getline(lines, line);) {
    if (line.empty() || !std::isdigit(static_cast<unsigned char>(line[0]))) continue;
    std::istringstream fields(line);
    PageStat page;
    std::string number;
    std::getline(fields, number, '|');
    page.page = std::stoll(number);
    std::getline(fields, page.type, '|');
    std::getline(fields, page.path, '|');
    std::getline(fields, number, '|');
    page.cells = std::stoll(number);
    pages.push_back(page);
  }
  return pages;
}

std::vector<PageStat> pagesOfType(const std::string& database, const std::string& table, const std::string& type) {
  std::vector<PageStat> pages;
  for (const PageStat& page : pageStatsOf(database, table))
    if (page.type == type) pages.push_back(page);
  return pages;
}

// The rows on the leaves beneath an interior page of a table with row ids (its own cells are keys
// only).
std::int64_t rowsBeneath(const std::string& database, const std::string& table, const PageStat& interior) {
  std::int64_t rows = 0;
  for (const PageStat& page : pageStatsOf(database, table))
    if (page.type == "leaf" && page.path.starts_with(interior.path)) rows += page.cells;
  return rows;
}

// How many rows a table that loses rows keeps: exactly, or at least.
enum class Bound { exactly, atLeast };

struct Loss {
  std::string table;
  std::int64_t kept = 0;
  Bound bound = Bound::exactly;
};

// The pages to damage and what that loses, chosen while the database at the path is whole.
struct Damage {
  std::vector<std::int64_t> pages;
  std::vector<Loss> lost;
};

using DamageOf = Damage (*)(Store&, const std::string&);

std::int64_t count(Store& s, const std::string& table) {
  return store::attempt([&] { return store::queryInt64(s.connection(), "SELECT count(*) FROM " + table); }).value();
}

// The leaves at the given fractions of a table's key order, and the table keeping all its other rows.
Damage leavesAt(Store& s, const std::string& database, const std::string& table, std::vector<double> fractions) {
  const auto leaves = pagesOfType(database, table, "leaf");
  EXPECT_GT(leaves.size(), 3u) << table;
  Damage damage{{}, {{table, count(s, table)}}};
  for (const double fraction : fractions) {
    if (leaves.empty()) break;
    const PageStat& leaf = leaves[static_cast<std::size_t>(fraction * static_cast<double>(leaves.size() - 1))];
    damage.pages.push_back(leaf.page);
    damage.lost[0].kept -= leaf.cells;
  }
  return damage;
}

std::vector<std::int64_t> pagesOfQuery(Store& s, const std::string& query) {
  std::vector<std::int64_t> pages;
  auto st = s.connection().prepare(query);
  EXPECT_TRUE(st);
  while (*(*st)->step()) pages.push_back(*(*st)->int64(0));
  EXPECT_FALSE(pages.empty()) << query;
  return pages;
}

std::vector<std::int64_t> rootsOf(Store& s, std::vector<std::string> tables) {
  std::vector<std::int64_t> pages;
  for (const auto& table : tables) {
    auto found = pagesOfQuery(s, "SELECT rootpage FROM sqlite_master WHERE name = '" + table + "'");
    pages.insert(pages.end(), found.begin(), found.end());
  }
  return pages;
}

class RebuildTest : public ::testing::Test {
 protected:
  fs::path database() const { return fs::path(folder.file("velmora.db")); }

  // Two Nests (one with separate logins), two pinned tabs with their copies, a window with a tab
  // in each Nest, a few thousand visits (and `moreVisits` to the same pages), answers to a
  // thousand sites' requests and a site's zoom.
  void fill(int moreVisits = 0) {
    auto s = Store::open(database().string(), kKey, 1);
    ASSERT_TRUE(s);
    personal = (*s->first_nest("Personal", 1))[0].id;
    auto work = s->add_nest("Work", {nests::LoginChoice::NewSeparate{}}, 1);
    ASSERT_TRUE(work);
    workNest = work->id;
    workGroup = work->group_id;
    ASSERT_TRUE(s->save_pinned_tabs({{"P1", "https://p1.example/", "P1"}, {"P2", "https://p2.example/", "P2"}}));
    SessionWindowSave window;
    window.width = 800;
    window.height = 600;
    window.nestId = personal;
    for (const auto& [key, nest] : {std::pair{"A", personal}, std::pair{"B", workNest}}) {
      window.tabs.push_back(SessionTabSave{key, nest, std::nullopt, 0, std::string("https://") + key + ".example/", key,
                                           false, false, StateWrite{StateWrite::Keep{}}});
    }
    window.pinned.push_back({"C1", "P1", std::nullopt, "P1", StateWrite{StateWrite::Keep{}}});
    ASSERT_TRUE(s->save_session({window}));
    for (int n = 0; n < kVisits; ++n) {
      ASSERT_TRUE(s->record_visit("https://site" + std::to_string(n) + ".example/a/long/enough/path", 1000 + n,
                                  n % 2 == 0 ? std::optional(personal) : std::optional(workNest)));
    }
    ASSERT_TRUE(store::attempt([&] {
      auto& db = s->connection();
      store::transact(db, [&] {
        // One address's row is longer than a page holds and goes on in pages of its own: its title
        // is written here as it stands, since the store shortens the titles it is given.
        store::execute(db, "UPDATE history_items SET title = ?2 WHERE url = ?1", kLongTitleUrl,
                       std::string(10'000, 't'));
        if (moreVisits > 0) {
          store::execute(db,
                         "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?1) "
                         "INSERT INTO history_visits (item_id, visited_at, nest_id) "
                         "SELECT (SELECT min(id) FROM history_items) + i % ?2, 100000 + i, ?3 FROM n",
                         moreVisits, kVisits, personal);
        }
        store::execute(db,
                       "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?1) "
                       "INSERT INTO site_permissions (site, kind, answer, answered_at) "
                       "SELECT 'https://site' || i || '.example', kind, 'allow', 1 FROM n, "
                       "(SELECT 'camera' AS kind UNION ALL SELECT 'microphone')",
                       kPermissionSites);
      });
    }));
    visits = kVisits + moreVisits;
    ASSERT_TRUE(s->set_site_zoom("https://zoom.example", 1.25, 1));
  }

  // Random bytes over the chosen pages of the whole database file; answers what that loses.
  Damage damage(DamageOf damageOf) {
    Damage chosen;
    {
      auto s = Store::open(database().string(), kKey, 1);
      EXPECT_TRUE(s);
      if (!s) return chosen;
      chosen = damageOf(*s, database().string());
    }
    EXPECT_FALSE(fs::exists(database().string() + "-wal")) << "the log was not folded in";
    std::mt19937 noise(7);
    std::fstream out(database(), std::ios::in | std::ios::out | std::ios::binary);
    for (std::int64_t page : chosen.pages) {
      std::string bytes(kPageSize, '\0');
      for (char& byte : bytes) byte = static_cast<char>(noise() & 0xff);
      out.seekp(static_cast<std::streamoff>((page - 1) * static_cast<std::int64_t>(kPageSize)));
      out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    return chosen;
  }

  TempFolder folder;
  std::string personal;
  std::string workNest;
  std::string workGroup;
  std::int64_t visits = 0;
};

struct Case {
  const char* what;
  DamageOf damage;
  // Visits beyond the usual few thousand, for a tree of visits with interior pages below its root.
  int moreVisits = 0;
};

// Every case: the damaged file is kept beside, byte for byte; the tables that could not be read
// whole are named with the rows they kept, which are every row on a page that can still be read;
// everything else is still there, and the rebuilt file takes writes of the damaged tables and
// opens again under the same key.
TEST_F(RebuildTest, KeepsEveryReadableRowAndNamesTheTablesThatLostRows) {
  const Case cases[] = {
      {"the saved windows",
       [](Store& s, const std::string&) {
         return Damage{rootsOf(s, {"session_windows", "session_tabs"}), {{"session_windows", 0}, {"session_tabs", 0}}};
       }},
      {"the pinned tabs",
       [](Store& s, const std::string&) {
         return Damage{rootsOf(s, {"pinned_tabs"}), {{"pinned_tabs", 0}, {"session_pinned", 0}}};
       }},
      {"the Nests",
       [](Store& s, const std::string&) {
         return Damage{rootsOf(s, {"nests"}), {{"nests", 0}, {"session_tabs", 0}}};
       }},
      {"the login groups",
       // Every group comes back under its id, and nothing of them is lost.
       [](Store& s, const std::string&) {
         return Damage{rootsOf(s, {"login_groups"}), {}};
       }},
      {"one page of the visits in the middle",
       [](Store& s, const std::string& database) { return leavesAt(s, database, "history_visits", {0.5}); }},
      {"the first and the last page of the visits and two more",
       [](Store& s, const std::string& database) {
         return leavesAt(s, database, "history_visits", {0.0, 0.3, 0.6, 1.0});
       }},
      {"an interior page of the visits",
       [](Store& s, const std::string& database) {
         const auto interiors = pagesOfType(database, "history_visits", "internal");
         EXPECT_GT(interiors.size(), 3u) << "no interior page below the root";
         if (interiors.size() < 2) return Damage{};
         const PageStat& interior = interiors[interiors.size() / 2];
         EXPECT_NE(interior.path, "/");
         const std::int64_t total = count(s, "history_visits");
         return Damage{{interior.page},
                       {{"history_visits", total - rowsBeneath(database, "history_visits", interior), Bound::atLeast}}};
       },
       100'000},
      {"the page an address's long title goes on in",
       [](Store&, const std::string& database) {
         const auto overflow = pagesOfType(database, "history_items", "overflow");
         EXPECT_FALSE(overflow.empty());
         // The visit to the address goes with it.
         return Damage{{overflow.empty() ? 0 : overflow[0].page},
                       {{"history_items", kVisits - 1}, {"history_visits", kVisits - 1}}};
       }},
      {"one page of a table without row ids in the middle",
       [](Store& s, const std::string& database) { return leavesAt(s, database, "site_permissions", {0.5}); }},
      {"the first page of a table without row ids",
       [](Store& s, const std::string& database) { return leavesAt(s, database, "site_permissions", {0.0}); }},
      {"the last page of a table without row ids",
       [](Store& s, const std::string& database) { return leavesAt(s, database, "site_permissions", {1.0}); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(database().parent_path());
    fs::create_directories(database().parent_path());
    ASSERT_NO_FATAL_FAILURE(fill(c.moreVisits));
    const Damage chosen = damage(c.damage);
    ASSERT_FALSE(chosen.pages.empty());
    const std::string damagedBytes = fileBytes(database());

    auto opened = velmora_core::storage::Store::open(database().string(), kKey, 2);
    ASSERT_TRUE(opened);
    auto& s = **opened;
    auto rebuilt = s.rebuild_damaged(kKeptName, 2);
    ASSERT_TRUE(rebuilt) << errorText(rebuilt.error());

    std::map<std::string, std::uint64_t> lost;
    for (const auto& table : *rebuilt) lost[table.table] = table.keptRows;
    for (const Loss& loss : chosen.lost) {
      ASSERT_TRUE(lost.contains(loss.table)) << loss.table;
      const auto kept = static_cast<std::int64_t>(lost[loss.table]);
      if (loss.bound == Bound::exactly) {
        EXPECT_EQ(kept, loss.kept) << loss.table;
      } else {
        EXPECT_GE(kept, loss.kept) << loss.table;
        EXPECT_LT(kept, visits) << loss.table;
      }
    }
    // Rows that only named what was lost go too (the pinned copy of a lost pinned tab, say); no
    // table outside the damaged part loses anything.
    for (const auto& [table, kept] : lost) {
      if (std::ranges::any_of(chosen.lost, [&](const Loss& loss) { return loss.table == table; })) continue;
      EXPECT_TRUE(table.starts_with("session_")) << table << " lost rows";
    }

    EXPECT_EQ(fileBytes(database().parent_path() / kKeptName), damagedBytes);
    EXPECT_FALSE(fs::exists(database().parent_path() / "velmora-rebuilding.db"));

    // Every read works again, and what was not damaged is there.
    auto nests = s.first_nest("Personal", 3);
    ASSERT_TRUE(nests);
    EXPECT_FALSE(nests->empty());
    ASSERT_TRUE(s.pinned_tabs());
    ASSERT_TRUE(s.session());
    ASSERT_TRUE(s.history_page("", {0}, 0, 0));
    if (!lost.contains("pinned_tabs")) {
      EXPECT_EQ(s.pinned_tabs()->size(), 2u);
    }
    if (!lost.contains("nests")) {
      EXPECT_EQ(nests->size(), 2u);
      // A Nest keeps its own logins, also when the groups were lost.
      for (const auto& nest : *nests) {
        if (nest.name == "Work") {
          EXPECT_EQ(nest.groupId, workGroup) << "the Work Nest's logins";
        }
      }
    }
    if (!lost.contains("session_windows")) {
      EXPECT_EQ(s.session()->size(), 1u);
    }
    EXPECT_EQ(*s.site_zooms(), (std::vector<velmora_interface::SiteZoomRecord>{{"https://zoom.example", 1.25}}));

    // The damaged tables take writes again.
    velmora_interface::SessionWindowSave window;
    window.width = 640;
    window.height = 480;
    window.tabs.push_back({"N", (*nests)[0].id, std::nullopt, 0, "https://n.example/", "N", false, true,
                           velmora_interface::StateWrite{velmora_interface::StateWrite::Keep{}}});
    ASSERT_TRUE(s.save_pinned_tabs({{"P9", "https://p9.example/", "P9"}}));
    ASSERT_TRUE(s.save_session({window}));
    opened->reset();

    // The rebuilt file is the database now, under the same key, and holds the counts it named.
    auto again = Store::open(database().string(), kKey, 4);
    ASSERT_TRUE(again);
    EXPECT_EQ(count(*again, "session_tabs"), 1);
    const std::pair<const char*, std::int64_t> wholeCounts[] = {
        {"history_visits", visits}, {"history_items", kVisits}, {"site_permissions", 2 * kPermissionSites}};
    for (const auto& [table, rows] : wholeCounts) {
      EXPECT_EQ(count(*again, table), lost.contains(table) ? static_cast<std::int64_t>(lost[table]) : rows) << table;
    }
  }
}

// A rebuild never replaces a file of the kept name, and a store in memory has no file to rebuild.
TEST_F(RebuildTest, RefusesAKeptNameThatIsTakenOrNoPlainNameAndAStoreInMemory) {
  ASSERT_NO_FATAL_FAILURE(fill());
  std::ofstream(database().parent_path() / kKeptName) << "earlier";
  {
    auto s = Store::open(database().string(), kKey, 2);
    ASSERT_TRUE(s);
    for (const char* name : {kKeptName, "", "..", "a/b.db", "velmora.db", "velmora-rebuilding.db"}) {
      EXPECT_FALSE(s->rebuild_damaged(name, 2)) << name;
      EXPECT_TRUE(s->is_open()) << name;
      EXPECT_EQ(s->nests()->size(), 2u) << name;
    }
  }
  EXPECT_EQ(fileBytes(database().parent_path() / kKeptName), "earlier");
  EXPECT_FALSE(fs::exists(database().parent_path() / "velmora-rebuilding.db"));
  auto memory = testing::memoryStore();
  EXPECT_FALSE(memory.rebuild_damaged(kKeptName, 1));
}

// How the Nests use their logins: each Nest's name with "shared", or its separate group's name
// among the groups of the set ("A", "B", ... in the order first met), and its kept group likewise.
std::map<std::string, std::string> loginsOf(const std::vector<velmora_interface::NestRecord>& nests,
                                            std::map<std::string, std::string>& groupNames) {
  const auto nameOf = [&](const std::string& id) {
    auto [it, added] = groupNames.emplace(id, std::string(1, static_cast<char>('A' + groupNames.size())));
    return it->second;
  };
  std::map<std::string, std::string> logins;
  for (const auto& nest : nests) {
    logins[nest.name] = (nest.groupIsShared ? std::string("shared") : nameOf(nest.groupId)) +
                        (nest.keptGroupId ? " keeping " + nameOf(*nest.keptGroupId) : "");
  }
  return logins;
}

// The page of the login groups' rows lost, and with it, where the damage went further, the two
// indexes that name the shared group. Every Nest's logins come back as they were: the Nests on the
// shared group share it again, each separate group stays its own under its id, and a kept group is
// kept. Where nothing tells the shared group from an unused separate one, no Nest is given another's
// logins and the answer says the login groups lost rows.
TEST_F(RebuildTest, NestsThatSharedLoginsShareThemAgainAfterTheLoginGroupsAreLost) {
  struct GroupCase {
    const char* what;
    std::vector<std::string> damaged;
    // Personal is on the shared group, Own has separate logins; Work shares Personal's logins,
    // Switched went from separate logins back to shared and keeps its group.
    bool withWorkAndSwitched;
    // Whether Own's separate group has a folder of website data (a page ran in it).
    bool ownHasFolder;
    std::map<std::string, std::string> logins;
    bool groupsTold;
  };
  const std::vector<std::string> rows{"login_groups"};
  const std::vector<std::string> rowsAndIndexes{"login_groups", "sqlite_autoindex_login_groups_1",
                                                "login_groups_one_shared"};
  const std::map<std::string, std::string> all{
      {"Personal", "shared"}, {"Work", "shared"}, {"Own", "A"}, {"Switched", "shared keeping B"}};
  const std::map<std::string, std::string> two{{"Personal", "shared"}, {"Own", "A"}};
  const GroupCase cases[] = {
      {"the rows", rows, true, false, all, false},
      {"the rows and their indexes, a Nest that keeps a group", rowsAndIndexes, true, false, all, false},
      {"the rows and their indexes, the separate group's folder", rowsAndIndexes, false, true, two, false},
      {"the rows alone, two Nests", rows, false, false, two, false},
      // Two lost groups of one Nest each, neither with data of its own: either was the shared one.
      {"the rows and their indexes, nothing to tell",
       rowsAndIndexes,
       false,
       false,
       {{"Personal", "B"}, {"Own", "A"}},
       true},
  };
  for (const GroupCase& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(database().parent_path());
    fs::create_directories(database().parent_path());
    std::map<std::string, std::string> before;
    std::map<std::string, std::string> ids;
    {
      auto s = Store::open(database().string(), kKey, 1);
      ASSERT_TRUE(s);
      ASSERT_TRUE(s->first_nest("Personal", 1));
      auto own = s->add_nest("Own", {nests::LoginChoice::NewSeparate{}}, 1);
      ASSERT_TRUE(own);
      if (c.withWorkAndSwitched) {
        ASSERT_TRUE(s->add_nest("Work", {nests::LoginChoice::Shared{}}, 1));
        auto switched = s->add_nest("Switched", {nests::LoginChoice::NewSeparate{}}, 1);
        ASSERT_TRUE(switched);
        ASSERT_TRUE(s->set_nest_logins(switched->id, false, 1));
      }
      auto nests = velmora_core::storage::Store::open(database().string(), kKey, 1).value()->nests();
      ASSERT_TRUE(nests);
      before = loginsOf(*nests, ids);
    }
    ASSERT_EQ(before, c.withWorkAndSwitched ? all : two);
    // The pages are chosen by a plain function, which reads the case's tables from here.
    static std::vector<std::string> damagedTables;
    damagedTables = c.damaged;
    ASSERT_NO_FATAL_FAILURE(damage([](Store& s, const std::string&) { return Damage{rootsOf(s, damagedTables), {}}; }));

    std::vector<std::string> folders;
    for (const auto& [id, name] : ids)
      if (c.ownHasFolder && name == "A") folders.push_back(id);
    auto opened = velmora_core::storage::Store::open(database().string(), kKey, 2);
    ASSERT_TRUE(opened);
    auto rebuilt = (*opened)->rebuild_damaged(kKeptName, 2, folders);
    ASSERT_TRUE(rebuilt) << errorText(rebuilt.error());
    const bool told = std::ranges::any_of(*rebuilt, [](const auto& table) { return table.table == "login_groups"; });
    EXPECT_EQ(told, c.groupsTold);
    for (const auto& table : *rebuilt) EXPECT_EQ(table.table, "login_groups") << "lost rows";

    auto nests = (*opened)->nests();
    ASSERT_TRUE(nests);
    // The same ids: a separate group keeps its website data where it was.
    EXPECT_EQ(loginsOf(*nests, ids), c.logins);
    auto groups = (*opened)->login_group_ids();
    ASSERT_TRUE(groups);
    // Each Nest's groups are in the database, and a change of logins works on them.
    for (const auto& [id, name] : ids) EXPECT_TRUE(std::ranges::count(*groups, id) == 1) << name;
    for (const auto& nest : *nests) {
      if (nest.name != "Own") continue;
      auto shared = (*opened)->set_nest_logins(nest.id, false, 3);
      ASSERT_TRUE(shared);
      EXPECT_TRUE(shared->groupIsShared);
      EXPECT_EQ(shared->keptGroupId, std::optional(nest.groupId));
    }
  }
}

// A second program on the same folder, where the folder's lock cannot be taken, never has its
// rebuild's file removed or taken over; what a run that ended during a rebuild left is removed.
// The rebuild leaves no file of its own behind.
TEST_F(RebuildTest, TheRebuildsFileIsItsOwnAndOnlyTheFilesOfEndedRunsAreSwept) {
  ASSERT_NO_FATAL_FAILURE(fill());
  ASSERT_NO_FATAL_FAILURE(damage([](Store& s, const std::string&) { return Damage{rootsOf(s, {"pinned_tabs"}), {}}; }));
  char host[256] = {};
  ASSERT_EQ(::gethostname(host, sizeof host - 1), 0);
  std::string here(host);
  for (char& c : here)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.') c = '_';
  const pid_t ended = ::fork();
  if (ended == 0) ::_exit(0);
  ASSERT_EQ(::waitpid(ended, nullptr, 0), ended);
  const fs::path folder = database().parent_path();
  const std::string endedRun = "velmora-rebuilding-" + here + "-" + std::to_string(ended) + "-1f.db";
  const std::string runningRun = "velmora-rebuilding-" + here + "-" + std::to_string(::getppid()) + "-2e.db";
  const std::string otherComputer = "velmora-rebuilding-elsewhere.example-" + std::to_string(ended) + "-3d.db";
  for (const std::string& name : {endedRun, endedRun + "-journal", runningRun, otherComputer})
    std::ofstream(folder / name) << "half";

  auto opened = velmora_core::storage::Store::open(database().string(), kKey, 2);
  ASSERT_TRUE(opened);
  ASSERT_TRUE((*opened)->rebuild_damaged(kKeptName, 2));
  std::set<std::string> left;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.path().filename().string().starts_with("velmora-rebuilding")) left.insert(entry.path().filename());
  EXPECT_EQ(left, (std::set<std::string>{runningRun, otherComputer}));
  EXPECT_EQ(fileBytes(folder / runningRun), "half");
}

// A run that ended after keeping the damaged file under a second name but before the repaired file
// took the database's place: the next rebuild keeps the damaged file under that same name, so that
// one name holds it and the notice names that one.
TEST_F(RebuildTest, ADamagedFileKeptByAnEndedRebuildIsKeptUnderThatName) {
  ASSERT_NO_FATAL_FAILURE(fill());
  ASSERT_NO_FATAL_FAILURE(damage([](Store& s, const std::string&) { return Damage{rootsOf(s, {"pinned_tabs"}), {}}; }));
  const std::string damagedBytes = fileBytes(database());
  const fs::path earlier = database().parent_path() / "velmora-damaged-2026-01-01-000000.db";
  fs::create_hard_link(database(), earlier);

  auto opened = velmora_core::storage::Store::open(database().string(), kKey, 2);
  ASSERT_TRUE(opened);
  ASSERT_TRUE((*opened)->rebuild_damaged(earlier.filename().string(), 2));
  EXPECT_EQ(fileBytes(earlier), damagedBytes);
  EXPECT_EQ(fs::hard_link_count(earlier), 1u);
  EXPECT_EQ(fs::hard_link_count(database()), 1u);
  EXPECT_EQ((*opened)->nests()->size(), 2u);
}

}  // namespace
}  // namespace velmora_store
