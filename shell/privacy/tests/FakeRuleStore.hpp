#pragma once

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "shell/base/Clock.hpp"
#include "shell/base/Completion.hpp"
#include "shell/privacy/ContentRuleStore.hpp"
#include "shell/privacy/ContentRuleTarget.hpp"

namespace velmora::privacy::testing {

// A compiled list of the fake store: only its identifier.
struct FakeList final : CompiledRuleList {
  explicit FakeList(std::string id) : identifier(std::move(id)) {}
  std::string identifier;
};

// A store in memory that records its calls, fails where told, and can hold every answer until a
// gate opens (a store that does not answer).
class FakeRuleStore final : public ContentRuleStore {
 public:
  explicit FakeRuleStore(base::ManualClock* clock = nullptr) : clock_(clock) {}

  // Identifiers the store holds, in its order, with the text each was compiled from.
  std::vector<std::pair<std::string, std::string>> stored;
  std::set<std::string> lookupFails, compileFails, compileAnswersNothing, removeFails;
  std::map<std::string, std::int64_t> sizes;
  // How long a compile takes on the clock.
  std::chrono::milliseconds compileTime{0};
  std::vector<std::string> calls;
  // While set and not finished, every lookup and compile waits for it.
  std::optional<base::Completion> gate;
  // While set and not finished, every compile waits for it; counts the compiles under way.
  std::optional<base::Completion> compileGate;
  int compiling = 0;

  bool holds(const std::string& id) const {
    for (const auto& [held, text] : stored)
      if (held == id) return true;
    return false;
  }

  base::Task<StoreAnswer> lookUp(std::string identifier) override {
    calls.push_back("lookUp " + identifier);
    if (gate) {
      base::Completion waiting = *gate;
      co_await waiting;
    }
    if (lookupFails.contains(identifier)) co_return std::unexpected(std::string("lookup failed"));
    if (holds(identifier)) co_return std::make_shared<FakeList>(identifier);
    co_return CompiledList();
  }

  base::Task<StoreAnswer> compile(std::string identifier, std::shared_ptr<const RuleListText> text) override {
    calls.push_back("compile " + identifier);
    if (gate) {
      base::Completion waiting = *gate;
      co_await waiting;
    }
    if (compileGate) {
      ++compiling;
      base::Completion waiting = *compileGate;
      co_await waiting;
      --compiling;
    }
    if (clock_ != nullptr) clock_->advance(compileTime);
    if (compileFails.contains(identifier)) co_return std::unexpected(std::string("the rules didn't compile"));
    if (compileAnswersNothing.contains(identifier)) co_return CompiledList();
    stored.emplace_back(identifier, std::string(text->text()));
    co_return std::make_shared<FakeList>(identifier);
  }

  base::Task<std::vector<std::string>> storedIdentifiers() override {
    calls.push_back("storedIdentifiers");
    std::vector<std::string> ids;
    for (const auto& [id, text] : stored) ids.push_back(id);
    co_return ids;
  }

  base::Task<std::optional<std::string>> remove(std::string identifier) override {
    calls.push_back("remove " + identifier);
    if (removeFails.contains(identifier)) co_return std::string("removal failed");
    std::erase_if(stored, [&](const auto& held) { return held.first == identifier; });
    co_return std::nullopt;
  }

  std::optional<std::int64_t> compiledSize(const std::string& identifier) const override {
    if (auto found = sizes.find(identifier); found != sizes.end()) return found->second;
    return std::nullopt;
  }

 private:
  base::ManualClock* clock_;
};

// A page's controller: the identifiers of the lists it holds now.
struct FakeTarget final : ContentRuleTarget {
  std::vector<std::string> lists;
  int removals = 0;
  void add(const CompiledRuleList& list) override { lists.push_back(static_cast<const FakeList&>(list).identifier); }
  void removeAll() override {
    lists.clear();
    ++removals;
  }
};

}  // namespace velmora::privacy::testing
