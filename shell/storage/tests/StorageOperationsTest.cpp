/*
 * Drives Storage through its nest, tab, session, zoom, permission, history and connection calls
 * and checks the answers against small, hand-made data. The steps inside one test build on each
 * other, so their order matters: a nest deleted early or a visit pruned late changes the counts
 * expected further down. Calls that answer go through run, which hands back the result. Writes
 * that return nothing to check, such as setSiteZoom and recordVisit, are proved by a read that
 * follows them.
 */
#include <gtest/gtest.h>

#include "shell/storage/Storage.hpp"
#include "shell/storage/tests/StorageTestSupport.hpp"

// Every storage operation against a real store held in memory.
namespace velmora {
namespace {

namespace vi = velmora_interface;
using testing::at;
using testing::run;

// In milliseconds, like the day length used in the History test. A fixed value keeps the expected
// times independent of the real clock.
constexpr std::int64_t now = 1'700'000'000'000;

class StorageOperationsTest : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture for each test, so no test sees what another one stored.
  std::unique_ptr<Storage> storage_ = testing::storageInMemory(now);
};

// Follows nests from the first one to the refusal to delete the last one. Personal is kept until
// the end, because the last-nest check needs it to be the sole survivor.
TEST_F(StorageOperationsTest, Nests) {
  auto first = run(storage_->firstNest("Personal", at(now)));
  ASSERT_TRUE(first);
  ASSERT_EQ(first->nests.size(), 1u);
  const std::string personal = first->nests[0].id;
  EXPECT_EQ(first->nests[0].name, "Personal");
  EXPECT_TRUE(first->inMemory);

  auto work = run(storage_->addNest("Work", NestLoginsChoice::separate, at(now)));
  ASSERT_TRUE(work) << work.error().text();
  EXPECT_EQ(work->name, "Work");
  // The id is dereferenced on the next line, so a nest without a group of its own has to stop the
  // test here.
  ASSERT_TRUE(work->group.separateId());
  const Uuid workGroup = *work->group.separateId();

  auto groups = run(storage_->loginGroupIds());
  ASSERT_TRUE(groups);
  EXPECT_EQ(groups->size(), 2u);
  EXPECT_NE(std::find(groups->begin(), groups->end(), workGroup), groups->end());

  ASSERT_TRUE(run(storage_->renameNest(work->id, "Office")));
  // Switching to shared logins doesn't discard the separate group. The nest remembers it in
  // keptGroup and reports keepsData until forgetKeptLogins gives it up and answers its id.
  auto shared = run(storage_->setNestLogins(work->id, NestLoginsChoice::shared, at(now)));
  ASSERT_TRUE(shared);
  EXPECT_EQ(shared->name, "Office");
  EXPECT_TRUE(shared->group.isShared());
  EXPECT_EQ(shared->keptGroup, workGroup);
  EXPECT_TRUE(shared->keepsData);

  auto forgotten = run(storage_->forgetKeptLogins(work->id));
  ASSERT_TRUE(forgotten);
  EXPECT_EQ(*forgotten, std::vector<Uuid>{workGroup});

  // The two records carry 0 and 1. The nest made from the first shares its logins, while the one
  // from the second gets a group of its own.
  std::vector<vi::ImportNestRecord> imported{{"Imported", 0}, {"Other", 1}};
  auto made = run(storage_->importNests(imported, std::nullopt, at(now)));
  ASSERT_TRUE(made) << made.error().text();
  ASSERT_EQ(made->size(), 2u);
  EXPECT_EQ((*made)[0].name, "Imported");
  EXPECT_TRUE((*made)[0].group.isShared());
  EXPECT_FALSE((*made)[1].group.isShared());

  // Deleting a nest that has a separate group answers that group's id, so the caller learns which
  // logins went out of use.
  auto deleted = run(storage_->deleteNest((*made)[1].id));
  ASSERT_TRUE(deleted);
  EXPECT_EQ(*deleted, std::vector<Uuid>{*(*made)[1].group.separateId()});

  EXPECT_EQ(run(storage_->renameNest("no such id", "x")).error(), StorageFailure::noSuchNest());
  EXPECT_EQ(run(storage_->deleteNest("no such id")).error(), StorageFailure::noSuchNest());
  // Other is already gone, so deleting Work and Imported leaves Personal alone. Its deletion must
  // then fail with lastNest, not noSuchNest.
  ASSERT_TRUE(run(storage_->deleteNest(work->id)));
  ASSERT_TRUE(run(storage_->deleteNest((*made)[0].id)));
  EXPECT_EQ(run(storage_->deleteNest(personal)).error(), StorageFailure::lastNest());
  // A name made of nothing but spaces counts as empty, and the import is refused.
  std::vector<vi::ImportNestRecord> unnamed{{"  ", 0}};
  EXPECT_EQ(run(storage_->importNests(unnamed, std::nullopt, at(now))).error(), StorageFailure::emptyName());
}

TEST_F(StorageOperationsTest, PinnedTabs) {
  auto empty = run(storage_->pinnedTabs());
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->tabs.empty());
  // B2 stands before A1 on purpose: a store that sorted by id, address or title would return them
  // the other way round and fail the comparison.
  std::vector<vi::PinnedTabRecord> list{{"B2", "https://b.example/", "B"}, {"A1", "https://a.example/", "A"}};
  ASSERT_TRUE(run(storage_->savePinnedTabs(list)));
  auto loaded = run(storage_->pinnedTabs());
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->tabs, list);
  EXPECT_TRUE(loaded->inMemory);
}

TEST_F(StorageOperationsTest, Session) {
  // The saved window refers to a nest by id, so a nest is made first to supply a real one.
  auto nests = run(storage_->firstNest("Personal", at(now)));
  ASSERT_TRUE(nests);
  auto none = run(storage_->session());
  ASSERT_TRUE(none);
  EXPECT_TRUE(none->empty());
  // The braces zero the plain fields that aren't set below, so no indeterminate value is saved.
  vi::SessionWindowSave window{};
  window.x = 10;
  window.y = 20;
  window.width = 800;
  window.height = 600;
  window.nestId = nests->nests[0].id;
  std::vector<vi::SessionWindowSave> windows{window};
  ASSERT_TRUE(run(storage_->saveSession(windows, SessionUrgency::urgent)));
  auto saved = run(storage_->session());
  ASSERT_TRUE(saved);
  ASSERT_EQ(saved->size(), 1u);
  EXPECT_EQ((*saved)[0].width, 800);
  EXPECT_EQ((*saved)[0].nestId, nests->nests[0].id);
  ASSERT_TRUE(run(storage_->clearSession()));
  EXPECT_TRUE(run(storage_->session())->empty());
}

// Two zooms are set and one is removed again, so a result with only a.example at 1.25 shows that
// the removal touched just its own site.
TEST_F(StorageOperationsTest, SiteZoom) {
  storage_->setSiteZoom("https://a.example", 1.25, at(now));
  storage_->setSiteZoom("https://b.example", 0.75, at(now));
  storage_->removeSiteZoom("https://b.example");
  auto zooms = run(storage_->siteZooms());
  ASSERT_TRUE(zooms);
  EXPECT_EQ(*zooms, (SiteZooms{{"https://a.example", 1.25}}));
}

TEST_F(StorageOperationsTest, Permissions) {
  const std::string site = "https://a.example";
  storage_->rememberPermission(site, {vi::PermissionKind::camera, vi::PermissionKind::microphone},
                               vi::PermissionAnswer::allow, at(now));
  // A later answer replaces the earlier one for the same site and kind only: microphone turns from
  // allow to deny, while camera keeps allow.
  storage_->rememberPermission(site, {vi::PermissionKind::microphone}, vi::PermissionAnswer::deny, at(now + 1));
  auto remembered = run(storage_->rememberedPermissions(site));
  ASSERT_TRUE(remembered);
  EXPECT_EQ(*remembered, (RememberedAnswers{{vi::PermissionKind::camera, vi::PermissionAnswer::allow},
                                            {vi::PermissionKind::microphone, vi::PermissionAnswer::deny}}));
  ASSERT_TRUE(run(storage_->forgetPermission(site, vi::PermissionKind::camera)));
  auto saved = run(storage_->savedPermissions());
  ASSERT_TRUE(saved);
  EXPECT_EQ(*saved,
            (std::vector<vi::SavedPermission>{{site, vi::PermissionKind::microphone, vi::PermissionAnswer::deny}}));
}

TEST_F(StorageOperationsTest, History) {
  constexpr std::int64_t day = 86'400'000;
  // Integer division drops the part of the day already passed: 1'700'000'000'000 / 86'400'000
  // gives 19'675 whole days, so today is 1'699'920'000'000. The visits are placed one second after
  // a day's start, which puts each in a different day.
  const std::int64_t today = (now / day) * day;
  storage_->recordVisit("https://a.example/one", at(today + 1'000), std::nullopt);
  storage_->setTitle("https://a.example/one", "One");
  storage_->recordVisit("https://a.example/two", at(today - day + 1'000), std::nullopt);
  storage_->recordVisit("https://b.example/", at(today - 2 * day + 1'000), std::nullopt);

  auto page = run(
      storage_->historyPage("", {at(today), at(today - day), at(today - 2 * day)}, at(today), at(today - 10 * day)));
  ASSERT_TRUE(page) << page.error().text();
  ASSERT_EQ(page->days.size(), 3u);
  EXPECT_EQ(page->days[0].start, at(today));
  ASSERT_EQ(page->days[0].entries.size(), 1u);
  EXPECT_EQ(page->days[0].entries[0], (storage::HistoryEntry{"https://a.example/one", "One", at(today + 1'000)}));
  EXPECT_FALSE(page->next);

  auto recent = run(storage_->recentPages());
  ASSERT_TRUE(recent);
  ASSERT_EQ(recent->size(), 3u);
  EXPECT_EQ((*recent)[0].url, "https://a.example/one");

  auto hits = run(storage_->commandBarHistory("one", {}));
  ASSERT_TRUE(hits);
  EXPECT_EQ(*hits, (std::vector<storage::CommandBarPage>{{"https://a.example/one", "One"}}));
  // The leave-out list removes the only match, and the answer is then an empty list, not a
  // failure.
  auto left = run(storage_->commandBarHistory("one", {"https://a.example/one"}));
  ASSERT_TRUE(left);
  EXPECT_TRUE(left->empty());
  // The site's other page comes back, without the address that was asked about and without
  // b.example. Its title is empty because none was set.
  auto site = run(storage_->siteHistory("https://a.example/one"));
  ASSERT_TRUE(site);
  EXPECT_EQ(*site, (std::vector<storage::CommandBarPage>{{"https://a.example/two", ""}}));

  ASSERT_TRUE(run(storage_->removeHistoryItem("https://b.example/")));
  // Removing an address that was never visited succeeds as well.
  ASSERT_TRUE(run(storage_->removeHistoryItem("https://never.example/")));
  // Yesterday's visit is the only one left from before today, since b.example was removed above,
  // so one is pruned. That leaves today's visit for clearHistory to count.
  auto pruned = run(storage_->pruneHistory(at(today)));
  ASSERT_TRUE(pruned);
  EXPECT_EQ(*pruned, 1u);
  auto cleared = run(storage_->clearHistory(std::nullopt));
  ASSERT_TRUE(cleared);
  EXPECT_EQ(*cleared, 1u);
  EXPECT_TRUE(run(storage_->recentPages())->empty());
}

TEST_F(StorageOperationsTest, Connections) {
  std::string kind = "update-check";
  std::string host = "updates.velmora.app";
  auto id = run(storage_->connectionStarted(kind, host, at(now)));
  ASSERT_TRUE(id) << id.error().text();
  storage_->connectionEnded(*id, vi::ConnectionOutcome{vi::ConnectionOutcome::Done{200}}, 10, 20, at(now + 5));
  // Asking from one millisecond before the start makes sure that the connection falls inside the
  // range.
  auto list = run(storage_->connections(at(now - 1)));
  ASSERT_TRUE(list);
  ASSERT_EQ(list->records.size(), 1u);
  EXPECT_EQ(list->records[0].id, *id);
  EXPECT_EQ(list->records[0].endedMs, now + 5);
  EXPECT_EQ(list->records[0].received, 20);
  EXPECT_FALSE(list->olderLeftOut);

  std::string unknownKind = "telemetry";
  EXPECT_EQ(run(storage_->connectionStarted(unknownKind, host, at(now))).error(), StorageFailure::unknownConnection());
  // The host must be bare. A scheme and a path are refused with the same failure as an unknown
  // kind.
  std::string notBare = "https://updates.velmora.app/path";
  EXPECT_EQ(run(storage_->connectionStarted(kind, notBare, at(now))).error(), StorageFailure::unknownConnection());
}

}  // namespace
}  // namespace velmora
