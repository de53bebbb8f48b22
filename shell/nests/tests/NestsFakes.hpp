/*
 * Stands in for the three sides the Nest list talks to: its storage, the login stores on disk and
 * the open windows. Each fake writes the calls it gets as short text lines, so a test can compare
 * whole sequences at once. The storage also plays back queued answers and can hold a call at a
 * gate, while the login stores and windows finish at once.
 */
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "shell/base/Completion.hpp"
#include "shell/browser/BrowserModel.hpp"
#include "shell/nests/LoginStores.hpp"
#include "shell/nests/NestWindow.hpp"
#include "shell/storage/NestStorage.hpp"
#include "shell/storage/tests/NumberedUuid.hpp"

namespace velmora::nests::fakes {

inline Uuid uuid(int n) { return velmora::testsupport::numberedUuid(n); }

// The numbers become identifiers through uuid, so equal numbers mean the same group. For example
// nestOn("A", "a", std::nullopt, 2, true) leaves the group at its default and keeps group 2 with
// data. A kept group doesn't set keepsData by itself.
inline Nest nestOn(std::string id, std::string name, std::optional<int> separate = std::nullopt,
                   std::optional<int> kept = std::nullopt, bool keepsData = false) {
  Nest nest;
  nest.id = std::move(id);
  nest.name = std::move(name);
  if (separate) nest.group = LoginGroup::separate(uuid(*separate));
  if (kept) nest.keptGroup = uuid(*kept);
  nest.keepsData = keepsData;
  return nest;
}

// A scriptable Nest storage: every call is recorded and answers what the test put in its queue
// for that operation (a default otherwise). A gate held on an operation keeps its calls waiting
// until the test opens it, so two operations can be interleaved.
class FakeNestStorage final : public NestStorage {
 public:
  std::vector<std::string> calls;
  std::optional<NestsLoad> loadAnswer;
  // Answers are used up in the order they were queued. With an empty queue addNest and
  // setNestLogins fail as unexpected, since there is no Nest to answer with, while the other
  // operations succeed with nothing in their answer.
  std::deque<StorageAnswer<Nest>> addAnswers, loginsAnswers;
  std::deque<StorageAnswer<void>> renameAnswers;
  std::deque<StorageAnswer<std::vector<Uuid>>> groupIdsAnswers, deleteAnswers, forgetAnswers;
  std::deque<StorageAnswer<std::vector<Nest>>> importAnswers;
  std::map<std::string, base::Completion> gates;
  // Runs when a call arrives, before it waits at its gate (to change the world meanwhile).
  std::function<void(const std::string&)> onCall = [](const std::string&) {};

  // The key is the bare operation name, such as "renameNest", without arguments. The gate must be
  // held before the call arrives, as a call looks for it only once.
  void hold(const std::string& op) { gates[op] = base::Completion(); }
  void open(const std::string& op) { gates[op].finish(); }

  base::Task<std::optional<NestsLoad>> firstNest(std::string name, StorageDate) override {
    co_await arrive("firstNest " + name);
    // Not used up by a load: the same answer is given until the test changes it, and an unset one
    // plays a closed storage.
    co_return loadAnswer;
  }
  base::Task<StorageAnswer<Nest>> addNest(std::string name, NestLoginsChoice logins, StorageDate) override {
    co_await arrive("addNest " + name + (logins == NestLoginsChoice::separate ? " separate" : " shared"));
    co_return take(addAnswers, StorageAnswer<Nest>(std::unexpected(StorageFailure::unexpected())));
  }
  base::Task<StorageAnswer<std::vector<Nest>>> importNests(std::vector<velmora_interface::ImportNestRecord> nests,
                                                           std::optional<std::string> replacing, StorageDate) override {
    // A "-" marks an import that replaces no Nest, as in "importNests 1 -".
    co_await arrive("importNests " + std::to_string(nests.size()) + " " + replacing.value_or("-"));
    co_return take(importAnswers, StorageAnswer<std::vector<Nest>>(std::vector<Nest>{}));
  }
  base::Task<StorageAnswer<void>> renameNest(std::string id, std::string name) override {
    co_await arrive("renameNest " + id + " " + name);
    co_return take(renameAnswers, StorageAnswer<void>());
  }
  base::Task<StorageAnswer<Nest>> setNestLogins(std::string id, NestLoginsChoice logins, StorageDate) override {
    co_await arrive("setNestLogins " + id + (logins == NestLoginsChoice::separate ? " separate" : " shared"));
    co_return take(loginsAnswers, StorageAnswer<Nest>(std::unexpected(StorageFailure::unexpected())));
  }
  base::Task<StorageAnswer<std::vector<Uuid>>> loginGroupIds() override {
    co_await arrive("loginGroupIds");
    co_return take(groupIdsAnswers, StorageAnswer<std::vector<Uuid>>(std::vector<Uuid>{}));
  }
  base::Task<StorageAnswer<std::vector<Uuid>>> deleteNest(std::string id) override {
    co_await arrive("deleteNest " + id);
    co_return take(deleteAnswers, StorageAnswer<std::vector<Uuid>>(std::vector<Uuid>{}));
  }
  base::Task<StorageAnswer<std::vector<Uuid>>> forgetKeptLogins(std::string id) override {
    co_await arrive("forgetKeptLogins " + id);
    co_return take(forgetAnswers, StorageAnswer<std::vector<Uuid>>(std::vector<Uuid>{}));
  }

 private:
  // Each operation awaits this before taking its answer. A call held at a gate therefore picks its
  // answer only after the gate opens, and a call that came later but was not held gets to its own
  // answer first.
  base::Task<void> arrive(std::string call) {
    calls.push_back(call);
    onCall(call);
    // The operation is the first word: "renameNest B Job" gives "renameNest". Without a space find
    // returns npos and substr keeps the whole text, so "loginGroupIds" works too.
    const std::string op = call.substr(0, call.find(' '));
    if (auto it = gates.find(op); it != gates.end()) {
      // The coroutine waits on its own copy, so it holds no reference into the map, which a test
      // may change meanwhile. Finishing the gate in the map wakes the copy as well.
      base::Completion gate = it->second;
      co_await gate;
    }
  }
  template <class T>
  static T take(std::deque<T>& answers, T fallback) {
    if (answers.empty()) return fallback;
    T answer = std::move(answers.front());
    answers.pop_front();
    return answer;
  }
};

class FakeLoginStores final : public LoginStores {
 public:
  std::vector<std::string> calls;
  std::vector<Uuid> identifiers;
  std::function<void()> onIdentifiers = [] {};

  base::Task<std::vector<Uuid>> storeIdentifiers() override {
    calls.push_back("storeIdentifiers");
    // Runs before the identifiers are read, so the hook can still change them.
    onIdentifiers();
    co_return identifiers;
  }
  // Notes only the identifiers that are not in keep, the ones a real sweep would remove. The text
  // from position 24 on is the last 12 digits, so uuid(2) shows as "000000000002".
  base::Task<void> sweep(std::vector<Uuid> ids, std::set<Uuid> keep) override {
    std::string call = "sweep";
    for (const Uuid& id : ids)
      if (!keep.contains(id)) call += " " + id.text().substr(24);
    calls.push_back(call);
    co_return;
  }
  base::Task<void> remove(std::vector<Uuid> groups) override {
    std::string call = "remove";
    for (const Uuid& id : groups) call += " " + id.text().substr(24);
    calls.push_back(call);
    co_return;
  }
  void forgetCachedStore(const Uuid& group) override { calls.push_back("forget " + group.text().substr(24)); }
};

// A window with a real browser model that records what the Nest list tells it.
class FakeNestWindow final : public NestWindow {
 public:
  // The journal is borrowed and must outlive the window. Windows that share one journal show the
  // order in which they were told.
  explicit FakeNestWindow(std::string nestID, std::vector<std::string>* journal)
      : model_(std::make_shared<browser::TabCounters>(), std::move(nestID)), journal_(journal) {}

  const browser::BrowserModel& model() const override { return model_; }
  base::Task<void> reloadNestTabs(std::string nestID) override {
    journal_->push_back(name + " reload " + nestID);
    co_return;
  }
  void nestDeleted(const std::string& deleted, const std::string& next) override {
    journal_->push_back(name + " deleted " + deleted + " next " + next);
  }

  std::string name = "window";

 private:
  browser::BrowserModel model_;
  std::vector<std::string>* journal_;
};

}  // namespace velmora::nests::fakes
