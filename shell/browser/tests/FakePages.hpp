/*
 * Stands in for the window and its pages in the model's tests, with no real page behind it.
 * FakePages hands out FakeNavigators, and both write into the one list FakePages::calls, so a test
 * can check the order of window and page calls together. Answers come from public fields that a
 * test sets beforehand.
 */
#pragma once

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "shell/base/Sleep.hpp"
#include "shell/browser/PageFactory.hpp"
#include "shell/browser/PageNavigator.hpp"
#include "shell/browser/TabPages.hpp"

namespace velmora::browser::testing {

// A page that records what the model asks of it.
class FakeNavigator : public PageNavigator {
 public:
  explicit FakeNavigator(std::vector<std::string>* calls) : calls_(calls) {}

  void open(const Url& url) override { note("open " + url.text()); }
  void back() override { note("back"); }
  void forward() override { note("forward"); }
  void reload() override { note("reload"); }
  void stop() override { note("stop"); }
  // The answer is read after the wait, so a test can change findAnswer while a slow search is
  // under way. Each search uses up one delay; when none is left it answers without suspending.
  base::Task<bool> find(std::string words, FindDirection direction) override {
    note("find " + words + (direction == FindDirection::backwards ? " backwards" : ""));
    std::chrono::milliseconds delay{0};
    if (!findDelays.empty()) {
      delay = findDelays.front();
      findDelays.pop_front();
    }
    if (delay.count() > 0) co_await base::sleepFor(delay);
    co_return findAnswer;
  }
  base::Task<std::optional<MatchCount>> countMatches(std::string words, int limit) override {
    note("count " + words + " " + std::to_string(limit));
    co_return countAnswer;
  }
  void setZoom(double level) override {
    zoom = level;
    // to_string writes six decimals; the first four characters turn 1.000000 into 1.00.
    note("zoom " + std::to_string(level).substr(0, 4));
  }
  bool restoreState(const Bytes& state) override {
    note("restoreState " + std::to_string(state.size()));
    return restores;
  }
  void resetMagnification() override { note("resetMagnification"); }
  bool isMagnified() const override { return false; }

  bool findAnswer = true;
  // How long each coming search takes, in order; none: at once.
  std::deque<std::chrono::milliseconds> findDelays;
  // What `restoreState` answers.
  bool restores = true;
  std::optional<MatchCount> countAnswer;
  double zoom = 1.0;

 private:
  // The text carries no tab id, so calls to two different pages look alike in the log.
  void note(std::string call) {
    if (calls_) calls_->push_back("page: " + call);
  }
  // Not owned: it points into the FakePages that made the page, which must outlive any further
  // call. When null, nothing is recorded.
  std::vector<std::string>* calls_;
};

// The window as the model sees it: records every call in order, as text, and keeps the pages.
class FakePages : public TabPages, public PageFactory {
 public:
  std::vector<std::string> calls;
  std::unordered_map<TabId, std::shared_ptr<FakeNavigator>> hosted;
  std::unordered_map<TabId, LoginGroup> groups;
  // What `restState` answers.
  RestedPage captured{Bytes{1, 2, 3}, Bytes{9}};
  // Runs while a page's state is taken, before the answer arrives.
  std::function<void(TabId)> duringRestState;

  std::shared_ptr<PageNavigator> makePage(const LoginGroup& group) override {
    calls.push_back(std::string("make ") + (group.isShared() ? "shared" : group.separateId()->text()));
    return std::make_shared<FakeNavigator>(&calls);
  }
  void showActivePage() override { calls.push_back("show"); }
  LoginGroup loginGroup(TabId tab) override {
    calls.push_back("group " + std::to_string(tab));
    auto found = groups.find(tab);
    return found == groups.end() ? LoginGroup::shared() : found->second;
  }
  // The cast is unchecked, so only pages that are FakeNavigators may be passed. A suffix appears
  // only for the two values tested here.
  void hostPage(std::shared_ptr<PageNavigator> page, TabId tab, FormResubmission resubmission,
                PageMadeFor madeFor) override {
    calls.push_back("host " + std::to_string(tab) +
                    (resubmission == FormResubmission::cancelsFirst ? " cancelsFirst" : "") +
                    (madeFor == PageMadeFor::pageRequest ? " forPage" : ""));
    hosted[tab] = std::static_pointer_cast<FakeNavigator>(page);
  }
  // Not written to calls, and the same answer for every tab.
  std::optional<Bytes> interactionState(TabId) override { return captured.state; }
  void removePage(TabId tab, VisitRecord record) override {
    calls.push_back("remove " + std::to_string(tab) + (record == VisitRecord::kept ? " keepsVisit" : ""));
    hosted.erase(tab);
  }
  // captured is copied after the hook has run, so the hook may still change it, or close the tab.
  base::Task<RestedPage> restState(TabId tab) override {
    calls.push_back("restState " + std::to_string(tab));
    if (duringRestState) duringRestState(tab);
    co_return captured;
  }
  // Only notes whether a state was kept; restoring it is left to the model, which calls
  // restoreState on the returned page. The page takes wokenPagesRestore as it stands now, so later
  // changes do not reach it.
  std::shared_ptr<PageNavigator> wakePage(TabId tab, const RestedPage& kept) override {
    calls.push_back("wake " + std::to_string(tab) + (kept.state ? " withState" : ""));
    auto page = std::make_shared<FakeNavigator>(&calls);
    page->restores = wokenPagesRestore;
    hosted[tab] = page;
    return page;
  }
  // What the pages made for waking tabs answer to `restoreState`.
  bool wokenPagesRestore = true;
  void reloadWithoutBlockers(TabId tab, const std::optional<Url>& url) override {
    calls.push_back("reloadWithoutBlockers " + std::to_string(tab) + (url ? " " + url->text() : ""));
  }
  void resumeContentBlockers(TabId tab) override { calls.push_back("resume " + std::to_string(tab)); }
  // Kept apart from `calls`: every load reports its commit.
  void pageCommitted(TabId tab) override { committed.push_back(tab); }
  std::vector<TabId> committed;

  // Empties the list but keeps the same vector object, so the pointers held by the pages stay
  // good.
  std::vector<std::string> takeCalls() { return std::exchange(calls, {}); }
};

}  // namespace velmora::browser::testing
