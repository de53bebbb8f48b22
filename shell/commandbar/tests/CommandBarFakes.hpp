/*
 * Records what the command bar asks for instead of carrying it out: addresses opened, tabs
 * selected or shown and actions performed land in vectors that a test compares. Tab facts come
 * from an observable, so a test can change them while the bar is open. Each history question waits
 * on a Completion, and the test resumes it through answer, in whatever order it likes.
 */
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "shell/base/Completion.hpp"
#include "shell/base/Observable.hpp"
#include "shell/commandbar/CommandBarActing.hpp"
#include "shell/commandbar/CommandBarWindow.hpp"
#include "shell/storage/CommandBarHistory.hpp"

// Fakes of what the command bar reads and drives: a window's tabs, the window, its actions and a
// history service whose answers the test hands out when it chooses.
namespace velmora::commandbar::testing {

namespace vi = velmora_interface;

// A tab that has a page. A larger lastFront means it was in front more recently, so the default 0
// ranks behind tabs given a time.
inline TabFacts page(std::uint64_t id, std::string title, std::string url, std::uint64_t lastFront = 0) {
  TabFacts tab;
  tab.searchable.id = id;
  tab.searchable.title = std::move(title);
  tab.searchable.url = std::move(url);
  tab.searchable.hasPage = true;
  tab.searchable.lastFront = lastFront;
  return tab;
}

class FakeTabs : public CommandBarTabs {
 public:
  base::Observable<std::vector<TabFacts>> list;
  std::optional<std::uint64_t> active;
  bool secure = false;
  std::string address;
  std::vector<std::pair<std::string, OpenIn>> opened;
  std::vector<std::uint64_t> selected;

  std::vector<TabFacts> tabs() const override { return list.get(); }
  std::optional<std::uint64_t> activeTabID() const override { return active; }
  bool activeAddressIsSecure() const override { return secure; }
  std::string addressText() const override { return address; }
  bool holds(std::uint64_t id) const override {
    for (const auto& tab : list.peek()) {
      if (tab.searchable.id == id) return true;
    }
    return false;
  }
  void openAddress(const std::string& url, OpenIn where) override { opened.emplace_back(url, where); }
  // Only recorded: active stays as it was, so a test that needs another active tab sets it itself.
  void selectTab(std::uint64_t id) override { selected.push_back(id); }
};

class FakeWindow : public CommandBarWindow {
 public:
  FakeTabs tabs;
  std::vector<std::uint64_t> shown;

  CommandBarTabs& tabModel() override { return tabs; }
  void showTab(std::uint64_t id) override { shown.push_back(id); }
};

class FakeActing : public CommandBarActing {
 public:
  std::map<Action, ActionRow> offered;
  std::vector<Action> performed;

  // An action that was not offered gives no row, so the bar has no actions until a test calls
  // offer.
  std::optional<ActionRow> actionRow(Action action) override {
    const auto found = offered.find(action);
    if (found == offered.end()) return std::nullopt;
    return found->second;
  }
  void perform(Action action) override { performed.push_back(action); }

  // Offering the same action again replaces its row. The spoken label is the title, and there are
  // no keys or figure.
  void offer(Action action, std::string title) { offered[action] = ActionRow{action, title, std::nullopt, title}; }
};

class FakeHistory : public storage::CommandBarHistory {
 public:
  // One question with its answer, shared between the test's vector and the waiting coroutine, so
  // it lives as long as either needs it.
  struct Ask {
    std::string words;  // the query, or the site's address
    std::vector<std::string> leaveOut;
    base::Completion done;
    std::optional<std::vector<storage::CommandBarPage>> answer;
  };
  std::vector<std::shared_ptr<Ask>> asks;
  std::vector<std::shared_ptr<Ask>> siteAsks;

  base::Task<std::optional<std::vector<storage::CommandBarPage>>> commandBarHistory(
      std::string words, std::vector<std::string> leaveOut) override {
    auto ask = std::make_shared<Ask>();
    ask->words = std::move(words);
    ask->leaveOut = std::move(leaveOut);
    // Listed before the wait, so that the test can find the question and answer it.
    asks.push_back(ask);
    co_await ask->done;
    co_return ask->answer;
  }
  base::Task<std::optional<std::vector<storage::CommandBarPage>>> siteHistory(std::string url) override {
    auto ask = std::make_shared<Ask>();
    ask->words = std::move(url);
    siteAsks.push_back(ask);
    co_await ask->done;
    co_return ask->answer;
  }

  static void answer(Ask& ask, std::optional<std::vector<storage::CommandBarPage>> pages) {
    // The answer has to be in place before finish, since the coroutine reads it once it resumes.
    ask.answer = std::move(pages);
    ask.done.finish();
  }
};

}  // namespace velmora::commandbar::testing
