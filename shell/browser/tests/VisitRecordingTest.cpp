/*
 * Checks what the model reports to a VisitRecording as pages change, commit and close. The tests
 * drive the model through pageChanged and pageCommitted and compare the fake's list of words,
 * where order matters. Commits passed on to the window are seen separately in the fixture's
 * pages->committed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/browser/VisitRecording.hpp"
#include "shell/browser/tests/ModelTestSupport.hpp"

namespace velmora::browser {
namespace {

using namespace testing;

// History's recorder as the model sees it, keeping every report as words.
struct FakeVisits final : VisitRecording {
  void recordVisit(const std::string& url, std::uint64_t tabId, std::optional<std::string> nestId) override {
    calls.push_back("visit " + url + " tab " + std::to_string(tabId) + " in " + nestId.value_or("none"));
  }
  void recordTitle(const std::optional<std::string>& title, std::uint64_t tabId) override {
    calls.push_back("title " + title.value_or("none") + " tab " + std::to_string(tabId));
  }
  std::vector<std::string> calls;
};

// Builds a state that already has a committed page, so the tests vary only the address, the
// loading flag and the title.
PageState pageAt(const std::string& address, bool loading, std::optional<std::string> title = std::nullopt) {
  PageState state;
  state.url = url(address);
  state.isLoading = loading;
  state.hasCommittedPage = true;
  state.title = std::move(title);
  return state;
}

TEST(VisitRecording, ACommittedPageIsRecordedWithItsNestBeforeTheWindowHears) {
  ModelFixture f;
  FakeVisits visits;
  f.model.setVisitRecording(&visits);
  auto tab = f.add("B");
  const std::string id = std::to_string(tab->id);
  // While the load runs, the change reports just its title, here "none". The visit waits for
  // pageCommitted, which also passes the tab's id on to the window.
  f.model.pageChanged(pageAt("https://b.example/", true), tab->id);
  EXPECT_EQ(visits.calls, (Strings{"title none tab " + id}));
  EXPECT_TRUE(f.pages->committed.empty());
  f.model.pageCommitted(tab->id);
  EXPECT_EQ(visits.calls, (Strings{"title none tab " + id, "visit https://b.example/ tab " + id + " in B"}));
  EXPECT_EQ(f.pages->committed, std::vector<TabId>{tab->id});
}

TEST(VisitRecording, EveryStateCarriesItsTitleAndASettledOneItsAddress) {
  // A state that settles while no load runs is a same-page navigation: its address is a visit.
  for (const bool loading : {true, false}) {
    ModelFixture f;
    FakeVisits visits;
    f.model.setVisitRecording(&visits);
    auto tab = f.addLoaded("A", "https://a.example/");
    const std::string id = std::to_string(tab->id);
    f.model.pageChanged(pageAt("https://a.example/#later", loading, "Inbox"), tab->id);
    Strings expected;
    // In a settled state the visit is reported ahead of the title. The loading state reports the
    // title alone.
    if (!loading) expected.push_back("visit https://a.example/#later tab " + id + " in A");
    expected.push_back("title Inbox tab " + id);
    EXPECT_EQ(visits.calls, expected) << (loading ? "loading" : "settled");
  }
}

TEST(VisitRecording, AClosedTabsLateCommitRecordsNoVisit) {
  ModelFixture f;
  FakeVisits visits;
  f.model.setVisitRecording(&visits);
  auto tab = f.addLoaded("A", "https://a.example/");
  // The id is copied before the tab closes, since a late commit arrives with nothing but that
  // number. The model no longer finds the tab, so neither the recorder nor the window hears of it.
  const TabId id = tab->id;
  f.model.closeTab(id, WakeNext::no);
  f.model.pageCommitted(id);
  EXPECT_TRUE(visits.calls.empty());
  EXPECT_TRUE(f.pages->committed.empty());
}

}  // namespace
}  // namespace velmora::browser
