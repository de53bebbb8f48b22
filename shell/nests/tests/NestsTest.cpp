/*
 * Checks how the Nest list stays in step with its storage, the login stores, the windows and the
 * settings. A typical test loads a list, queues the storage's answers, runs an operation to its
 * end and compares what each side recorded. The list and the settings are real; the storage, login
 * stores and windows are fakes. A load from a file store also starts a sweep, which has to finish
 * and be cleared from the records before a test reads them.
 */
#include <glib.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "shell/base/LogRecorder.hpp"
#include "shell/base/Task.hpp"
#include "shell/nests/Nests.hpp"
#include "shell/nests/tests/NestsFakes.hpp"
#include "shell/storage/tests/ToldFailures.hpp"

namespace velmora::nests {
namespace {

using namespace fakes;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Lets spawned coroutines go on as far as they can. FALSE makes each turn return at once when
// nothing is ready, so a coroutine waiting at a held gate doesn't block the test.
void settle() {
  for (int i = 0; i < 100; ++i) g_main_context_iteration(nullptr, FALSE);
}

class NestsTest : public ::testing::Test {
 protected:
  // The process id in the folder name keeps test processes that run side by side off each other's
  // settings file. The clock answers a fixed default date.
  NestsTest()
      : folder_(std::filesystem::temp_directory_path() / ("nests-test-" + std::to_string(::getpid()))),
        defaults_(folder_ / "settings.ini"),
        nests_(storage_, told_.trouble, stores_, defaults_, [] { return StorageDate{}; }) {
    // Builds the list anew at each call, so windows a test opens after the fixture was made are
    // found too.
    nests_.windows = [this] {
      std::vector<NestWindow*> list;
      for (auto& w : windows_) list.push_back(w.get());
      return list;
    };
  }
  ~NestsTest() override { std::filesystem::remove_all(folder_); }

  void loadFromFile(std::vector<Nest> nests) {
    storage_.loadAnswer = NestsLoad{std::move(nests), false};
    base::runUntilDone(nests_.load());
    // The sweep that the load started goes on after load returns. Clearing the records before it
    // is done would let its calls turn up among those of the test.
    settle();
    storage_.calls.clear();
    stores_.calls.clear();
    log_.clear();
  }
  FakeNestWindow& window(std::string nestID, std::string name) {
    // The windows are held by pointer, so a reference returned earlier stays valid when the vector
    // grows.
    windows_.push_back(std::make_unique<FakeNestWindow>(std::move(nestID), &journal_));
    windows_.back()->name = std::move(name);
    return *windows_.back();
  }
  std::vector<std::string> lines() { return log_.messages("nests"); }

  std::filesystem::path folder_;
  log::LogRecorder log_;
  settings::Settings defaults_;
  FakeNestStorage storage_;
  velmora::testing::ToldFailures told_;
  FakeLoginStores stores_;
  std::vector<std::unique_ptr<FakeNestWindow>> windows_;
  std::vector<std::string> journal_;
  // Built from references to the storage, the write trouble, the login stores and the settings, so
  // it is declared after them: it is made last and destroyed first.
  Nests nests_;
};

TEST_F(NestsTest, LoadStates) {
  struct Case {
    const char* name;
    std::optional<NestsLoad> answer;
    bool editable;
    bool sweeps;
    bool remembers;
    // Compared only as the start of the first log line, as the text after it is left open.
    const char* line;
  };
  // A memory store can be edited, but it neither sweeps nor remembers the shown Nest. A load that
  // answers with no Nest at all must end as a closed store does: one Nest in memory and no edits.
  const std::vector<Case> cases = {
      {"file store", NestsLoad{{nestOn("A", "Personal")}, false}, true, true, true, "loaded 1 Nests in"},
      {"memory store", NestsLoad{{nestOn("A", "Personal")}, true}, true, false, false, "loaded 1 Nests from memory"},
      {"closed", std::nullopt, false, false, false, "storage is closed: one Nest, on Shared, in memory; no sweep"},
      {"empty list", NestsLoad{{}, false}, false, false, false, "storage is closed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeNestStorage storage;
    FakeLoginStores stores;
    // Without this the Nest remembered in an earlier case would still be in the file and spoil the
    // check of `remembers`.
    std::filesystem::remove(folder_ / "settings.ini");
    settings::Settings defaults(folder_ / "settings.ini");
    velmora::testing::ToldFailures told;
    Nests nests(storage, told.trouble, stores, defaults, [] { return StorageDate{}; });
    EXPECT_TRUE(nests.list().empty());
    EXPECT_EQ(nests.nestToShow(), "");
    storage.loadAnswer = c.answer;
    log_.clear();
    base::runUntilDone(nests.load());
    settle();
    ASSERT_EQ(nests.list().size(), 1u);
    EXPECT_EQ(nests.isEditable(), c.editable);
    EXPECT_EQ(nests.sweepStarted(), c.sweeps);
    // A full sweep makes two calls, storeIdentifiers and then sweep.
    EXPECT_EQ(stores.calls.size(), c.sweeps ? 2u : 0u);
    ASSERT_FALSE(lines().empty());
    EXPECT_TRUE(lines().front().starts_with(c.line)) << lines().front();
    nests.rememberShownNest(nests.list().front().id);
    EXPECT_EQ(defaults.lastNest.peek().has_value(), c.remembers);
    if (!c.answer || c.answer->nests.empty()) {
      const Nest& only = nests.list().front();
      EXPECT_EQ(only.name, "Personal");
      EXPECT_TRUE(only.group.isShared());
      EXPECT_TRUE(Uuid::parse(only.id).has_value());
      // Reading the id and writing it out again must give the same text, which shows it is already
      // in canonical spelling.
      EXPECT_EQ(Uuid::parse(only.id)->text(), only.id);
      // Nothing can change while the list stands in memory, and no store call is made for it.
      storage.calls.clear();
      EXPECT_FALSE(base::runUntilDone(nests.add("Work", NestLoginsChoice::shared)).has_value());
      EXPECT_FALSE(base::runUntilDone(nests.save(only.id, "Other", NestLoginsChoice::shared)));
      EXPECT_THAT(storage.calls, IsEmpty());
    }
  }
}

TEST_F(NestsTest, LookupsAndTheShownNest) {
  loadFromFile({nestOn("A", "Personal"), nestOn("B", "Work"), nestOn("C", "Shop")});
  EXPECT_THAT(nests_.ids(), ElementsAre("A", "B", "C"));
  // The Nest with the given id is left out; without an id every name is listed.
  EXPECT_THAT(nests_.otherNames(std::string("B")), ElementsAre("Personal", "Shop"));
  EXPECT_THAT(nests_.otherNames(std::nullopt), ElementsAre("Personal", "Work", "Shop"));
  EXPECT_EQ(nests_.nestToShow(), "A");
  nests_.rememberShownNest("C");
  EXPECT_EQ(defaults_.lastNest.peek(), "C");
  EXPECT_EQ(nests_.nestToShow(), "C");
  // A remembered id that is no longer in the list falls back to the first Nest.
  defaults_.lastNest.set(std::string("gone"));
  EXPECT_EQ(nests_.nestToShow(), "A");
}

TEST_F(NestsTest, SaveRenamesAndSwitchesLogins) {
  loadFromFile({nestOn("A", "Personal"), nestOn("B", "Work", 7)});
  window("A", "w1");
  window("B", "w2");
  // Same name and logins: nothing to do.
  EXPECT_TRUE(base::runUntilDone(nests_.save("B", "Work", NestLoginsChoice::separate)));
  EXPECT_THAT(storage_.calls, IsEmpty());

  // The storage answers with a whole Nest under another name. The list must take the group, the
  // kept group and keepsData from it, but hold on to "Job" from the rename just before.
  storage_.loginsAnswers.push_back(nestOn("B", "ignored", std::nullopt, 7, true));
  EXPECT_TRUE(base::runUntilDone(nests_.save("B", "Job", NestLoginsChoice::shared)));
  EXPECT_THAT(storage_.calls, ElementsAre("renameNest B Job", "setNestLogins B shared"));
  const Nest b = *nests_.nest("B");
  EXPECT_EQ(b.name, "Job");
  EXPECT_TRUE(b.group.isShared());
  EXPECT_EQ(b.keptGroup, uuid(7));
  EXPECT_TRUE(b.keepsData);
  // Both windows are told, although w1 was opened on Nest A.
  EXPECT_THAT(journal_, ElementsAre("w1 reload B", "w2 reload B"));
  // No Nest uses the old group now: the page hosting's cached store of it goes, its data stays.
  EXPECT_THAT(stores_.calls, ElementsAre("forget 000000000007"));
  // Neither line gives the Nest's name or id.
  EXPECT_THAT(lines(), ElementsAre("renamed a Nest", "a Nest's logins changed to shared"));

  // Unknown id or failure.
  EXPECT_FALSE(base::runUntilDone(nests_.save("Z", "X", NestLoginsChoice::shared)));
  storage_.calls.clear();
  storage_.renameAnswers.push_back(std::unexpected(StorageFailure::noSuchNest()));
  EXPECT_FALSE(base::runUntilDone(nests_.save("A", "Home", NestLoginsChoice::separate)));
  // The failed rename ends the save, so the change of logins is not even tried and the old name
  // stays.
  EXPECT_THAT(storage_.calls, ElementsAre("renameNest A Home"));
  EXPECT_EQ(nests_.nest("A")->name, "Personal");

  // A rename that worked stays when the change of logins fails.
  storage_.calls.clear();
  // Both queues are empty now, so the fake's defaults apply: the rename succeeds and the change of
  // logins fails as unexpected.
  EXPECT_FALSE(base::runUntilDone(nests_.save("A", "Home", NestLoginsChoice::separate)));
  EXPECT_THAT(storage_.calls, ElementsAre("renameNest A Home", "setNestLogins A separate"));
  EXPECT_EQ(nests_.nest("A")->name, "Home");
  EXPECT_TRUE(nests_.nest("A")->group.isShared());
  EXPECT_EQ(lines().back(), "a Nest wasn't saved: unexpected");
}

TEST_F(NestsTest, SwitchingToSharedKeepsTheCachedStoreWhileAnotherNestUsesTheGroup) {
  loadFromFile({nestOn("A", "One", 3), nestOn("B", "Two", 3)});
  storage_.loginsAnswers.push_back(nestOn("A", "One", std::nullopt, 3, false));
  EXPECT_TRUE(base::runUntilDone(nests_.save("A", "One", NestLoginsChoice::shared)));
  // B still uses group 3, so the cached store of that group must not be let go.
  EXPECT_THAT(stores_.calls, IsEmpty());
}

TEST_F(NestsTest, AddAppendsOnlyAfterTheStoreAnswered) {
  loadFromFile({nestOn("A", "Personal")});
  storage_.addAnswers.push_back(nestOn("B", "Work", 9));
  auto added = base::runUntilDone(nests_.add("Work", NestLoginsChoice::separate));
  ASSERT_TRUE(added);
  EXPECT_EQ(added->id, "B");
  EXPECT_THAT(nests_.ids(), ElementsAre("A", "B"));
  EXPECT_THAT(lines(), ElementsAre("added a Nest, separate"));
  // A refused add must leave the list as it was, with no half-made Nest in it.
  storage_.addAnswers.push_back(std::unexpected(StorageFailure::closed()));
  EXPECT_FALSE(base::runUntilDone(nests_.add("More", NestLoginsChoice::shared)));
  EXPECT_THAT(nests_.ids(), ElementsAre("A", "B"));
  EXPECT_EQ(lines().back(), "a Nest wasn't added: storage is closed");
}

// A change the store refused is told through the write trouble (nothing else tells of it); a Nest
// the store did not add answers why, for its panel to say, and a change it took ends the trouble.
TEST_F(NestsTest, RefusedChangesAreToldExceptTheAddWhosePanelSaysWhy) {
  loadFromFile({nestOn("A", "One"), nestOn("B", "Two")});
  storage_.addAnswers.push_back(std::unexpected(StorageFailure::failed("SQLITE_FULL")));
  const StorageAnswer<Nest> added = base::runUntilDone(nests_.add("Three", NestLoginsChoice::shared));
  ASSERT_FALSE(added);
  // The caller gets the storage's own reason unchanged, which is what a panel needs to say why.
  EXPECT_EQ(added.error(), StorageFailure::failed("SQLITE_FULL"));
  EXPECT_THAT(told_.told, IsEmpty());

  storage_.deleteAnswers.push_back(std::unexpected(StorageFailure::failed("SQLITE_IOERR")));
  base::runUntilDone(nests_.remove("B"));
  // The list changes only after the storage agreed, so B is still there after the failed deletion.
  EXPECT_THAT(nests_.ids(), ElementsAre("A", "B"));
  ASSERT_EQ(told_.told.size(), 1u);
  EXPECT_EQ(told_.told.front(), StorageFailure::failed("SQLITE_IOERR"));
  EXPECT_TRUE(told_.trouble.isFailing());

  // B's logins are shared already, so this save is a single rename, and that one success is enough
  // to end the trouble.
  EXPECT_TRUE(base::runUntilDone(nests_.save("B", "Second", NestLoginsChoice::shared)));
  EXPECT_FALSE(told_.trouble.isFailing());
}

TEST_F(NestsTest, DeleteTellsEveryWindowThenRemovesTheStores) {
  loadFromFile({nestOn("A", "One"), nestOn("B", "Two", 4), nestOn("C", "Three")});
  window("B", "w1");
  window("C", "w2");
  // The storage answers with the login groups that went with the Nest, here group 4, and that
  // group's store is the one removed.
  storage_.deleteAnswers.push_back(std::vector<Uuid>{uuid(4)});
  stores_.calls.clear();
  base::runUntilDone(nests_.remove("B"));
  EXPECT_THAT(nests_.ids(), ElementsAre("A", "C"));
  // The next Nest is the one that followed B in the list. w2 shows C and is told all the same.
  EXPECT_THAT(journal_, ElementsAre("w1 deleted B next C", "w2 deleted B next C"));
  EXPECT_THAT(stores_.calls, ElementsAre("remove 000000000004"));
  EXPECT_THAT(lines(), ElementsAre("deleted a Nest, separate: 1 login groups"));
}

TEST_F(NestsTest, DeleteRefusesSilently) {
  loadFromFile({nestOn("A", "One")});
  // A is the only Nest and Z is unknown. Both are turned down before the storage is asked, and
  // nothing is logged.
  base::runUntilDone(nests_.remove("A"));
  base::runUntilDone(nests_.remove("Z"));
  EXPECT_THAT(storage_.calls, IsEmpty());
  EXPECT_THAT(lines(), IsEmpty());
  loadFromFile({nestOn("A", "One"), nestOn("B", "Two")});
  // With two Nests the list lets the deletion through, and here the storage is the one to refuse.
  // No window may hear of a deletion that didn't happen.
  storage_.deleteAnswers.push_back(std::unexpected(StorageFailure::lastNest()));
  window("A", "w1");
  base::runUntilDone(nests_.remove("A"));
  EXPECT_THAT(nests_.ids(), ElementsAre("A", "B"));
  EXPECT_THAT(journal_, IsEmpty());
  EXPECT_THAT(lines(), ElementsAre("a Nest wasn't deleted: the last Nest stays"));
}

// Two operations interleaved at their store calls: each applies its answer to the list as it is
// when the answer arrives.
TEST_F(NestsTest, InterleavedOperationsApplyToTheListAsItIsThen) {
  loadFromFile({nestOn("A", "One"), nestOn("B", "Two", 5), nestOn("C", "Three")});
  // Only the rename waits; the deletion has no gate and can overtake it.
  storage_.hold("renameNest");
  storage_.deleteAnswers.push_back(std::vector<Uuid>{uuid(5)});
  // Empty until the save has finished, which tells a save still waiting apart from one that
  // answered false.
  std::optional<bool> saved;
  base::Lifetime owner;
  // The coroutine reads its captures through the closure object, so the closure is a named local
  // that lives past the last settle. A temporary one would be gone while the coroutine still
  // waits.
  auto saving = [&]() -> base::Task<void> { saved = co_await nests_.save("B", "Renamed", NestLoginsChoice::separate); };
  base::spawn(saving(), owner);
  settle();
  EXPECT_THAT(storage_.calls, ElementsAre("renameNest B Renamed"));
  // The Nest goes while its rename waits at the store.
  base::runUntilDone(nests_.remove("B"));
  storage_.open("renameNest");
  settle();
  ASSERT_TRUE(saved.has_value());
  // The storage took the rename, so the save counts as done although B has left the list. The late
  // answer must neither bring B back nor rename another Nest.
  EXPECT_TRUE(*saved);
  EXPECT_THAT(nests_.ids(), ElementsAre("A", "C"));
  EXPECT_EQ(nests_.nest("A")->name, "One");
}

TEST_F(NestsTest, DeleteKeptLoginsAnswersWhetherItWorked) {
  loadFromFile({nestOn("A", "One", std::nullopt, 6, true), nestOn("B", "Two")});
  // B keeps no logins, so the answer is false without a call to the storage.
  EXPECT_FALSE(base::runUntilDone(nests_.deleteKeptLogins("B")));
  EXPECT_THAT(storage_.calls, IsEmpty());
  storage_.forgetAnswers.push_back(std::unexpected(StorageFailure::noSuchNest()));
  EXPECT_FALSE(base::runUntilDone(nests_.deleteKeptLogins("A")));
  // After a refusal the kept data must still be marked as there, so that deleting it can be tried
  // again.
  EXPECT_TRUE(nests_.nest("A")->keepsData);
  storage_.forgetAnswers.push_back(std::vector<Uuid>{uuid(6)});
  EXPECT_TRUE(base::runUntilDone(nests_.deleteKeptLogins("A")));
  EXPECT_FALSE(nests_.nest("A")->keepsData);
  EXPECT_FALSE(nests_.nest("A")->keptGroup.has_value());
  // One removal for two attempts: the refused one must not reach the stores on disk, whose logins
  // the Nest still keeps.
  EXPECT_THAT(stores_.calls, ElementsAre("remove 000000000006"));
  EXPECT_THAT(lines(), ElementsAre("a Nest's kept logins weren't deleted: no such Nest",
                                   "a Nest's kept logins were deleted: 1 login groups"));
}

TEST_F(NestsTest, ImportReplacesTheFirstAndReloadsOnlyForANewGroup) {
  loadFromFile({nestOn("A", "Personal")});
  window("A", "w1");
  // An import of nothing is turned down before it reaches the storage.
  EXPECT_FALSE(base::runUntilDone(nests_.importNests({}, std::nullopt)));
  EXPECT_THAT(storage_.calls, IsEmpty());

  std::vector<velmora_interface::ImportNestRecord> records = {{"Work", 1}, {"Home", 0}};
  // A comes back with a new name and on separate group 2 instead of the shared one, so its tabs
  // must reload. B is new and goes to the end of the list, with no reload.
  storage_.importAnswers.push_back(std::vector<Nest>{nestOn("A", "Work", 2), nestOn("B", "Home")});
  auto made = base::runUntilDone(nests_.importNests(records, std::string("A")));
  ASSERT_TRUE(made);
  EXPECT_THAT(storage_.calls, ElementsAre("importNests 2 A"));
  EXPECT_THAT(nests_.ids(), ElementsAre("A", "B"));
  EXPECT_EQ(nests_.nest("A")->name, "Work");
  EXPECT_THAT(journal_, ElementsAre("w1 reload A"));
  EXPECT_THAT(lines(), ElementsAre("imported 2 Nests, 1 separate, the first replacing one"));

  journal_.clear();
  storage_.calls.clear();
  storage_.importAnswers.push_back(std::vector<Nest>{nestOn("C", "Shop")});
  // No Nest has the id "nobody", so the storage is asked to replace none, shown as "-", and the
  // Nest is added instead.
  base::runUntilDone(nests_.importNests({{"Shop", 0}}, std::string("nobody")));
  EXPECT_THAT(storage_.calls, ElementsAre("importNests 1 -"));
  EXPECT_THAT(journal_, IsEmpty());
  EXPECT_EQ(lines().back(), "imported 1 Nests, 0 separate, added");
}

// The stores are listed before the groups are read: a group the store makes after its ids were read
// could otherwise lose its brand-new store to the sweep.
TEST_F(NestsTest, SweepListsStoresBeforeReadingGroups) {
  loadFromFile({nestOn("A", "Personal")});
  std::vector<std::string> order;
  stores_.identifiers = {uuid(1), uuid(2), uuid(3)};
  stores_.onIdentifiers = [&] { order.push_back("identifiers"); };
  // Both hooks write to one list, the only way to see the order between two separate fakes. They
  // are set after the load, whose own sweep would otherwise be noted too.
  storage_.onCall = [&](const std::string& call) { order.push_back(call); };
  // Stores 1, 2 and 3 exist and groups 1 and 3 are in use, so only store 2 is left to sweep.
  storage_.groupIdsAnswers.push_back(std::vector<Uuid>{uuid(1), uuid(3)});
  base::runUntilDone(nests_.sweepLoginStores());
  EXPECT_THAT(order, ElementsAre("identifiers", "loginGroupIds"));
  EXPECT_THAT(stores_.calls, ElementsAre("storeIdentifiers", "sweep 000000000002"));

  stores_.calls.clear();
  storage_.groupIdsAnswers.push_back(std::unexpected(StorageFailure::closed()));
  base::runUntilDone(nests_.sweepLoginStores());
  // When the groups can't be read the sweep stops after listing. Going on with no groups would
  // make every store look unused and remove live logins.
  EXPECT_THAT(stores_.calls, ElementsAre("storeIdentifiers"));
  EXPECT_EQ(lines().back(), "sweep: the login groups didn't load: storage is closed");
}

}  // namespace
}  // namespace velmora::nests
