#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "shell/base/Clock.hpp"
#include "shell/base/Completion.hpp"
#include "shell/base/Lifetime.hpp"
#include "shell/base/Observable.hpp"
#include "shell/base/Task.hpp"
#include "shell/browser/ContentRules.hpp"
#include "shell/privacy/ContentRuleStore.hpp"
#include "shell/privacy/ContentRuleTarget.hpp"
#include "shell/privacy/ContentRulesManifest.hpp"

namespace velmora::privacy {

// Content blocking for the whole run: loads the shipped rule lists (looked up in the engine's store
// under the manifest's identifiers, compiled only when the store has nothing usable), gives them to
// every page's user content controller, takes them from a page reloaded without content blockers
// until it is attached again, lets them go when the user turns blocking off, and removes compiled
// lists that no longer ship. Windows built before the outcome is known wait for it to settle.
// Every outcome is a line in the log category "content-rules". Main thread only.
//
// The store is asked for every list at once, and compiles the ones it does not hold side by side.
// When it has not answered a lookup or a compile within
// `settleBound`, blocking settles without that list so that no window waits for its pages any
// longer; the list still goes to every attached page once the store answers.
//
//   auto rules = std::make_shared<ContentRules>(folder, store, clock);
//   rules->start(settings.contentBlocking() ? ContentBlocking::on : ContentBlocking::off);
//   rules->attach(targetOfNewPage);
class ContentRules final : public browser::ContentRules {
 public:
  using ContentBlocking = browser::ContentBlocking;
  static constexpr std::chrono::milliseconds defaultSettleBound{10'000};

  // `folder` holds the manifest and the list files (none: the program has no lists); `store` is the
  // engine's store of compiled lists (none: there is no store). `clock` outlives this object.
  ContentRules(std::optional<std::filesystem::path> folder, std::shared_ptr<ContentRuleStore> store,
               const base::Clock& clock, std::chrono::milliseconds settleBound = defaultSettleBound);
  ~ContentRules() override;
  ContentRules(const ContentRules&) = delete;
  ContentRules& operator=(const ContentRules&) = delete;

  // Once at launch, with whether blocking is to be on.
  void start(ContentBlocking blocking);
  // Each time the user's setting changes.
  void setEnabled(ContentBlocking blocking);

  bool isSettled() const override { return settled_; }
  void whenSettled(std::function<void()> then) override;

  // Whether the lists of the last load are in place and given to every attached page; observable.
  bool isReady() const { return ready_.get(); }
  bool isLoading() const { return loading_; }
  std::int64_t generation() const { return generation_; }

  // The page takes part in blocking (again): it gets the lists now, or when a running load ends.
  void attach(const std::shared_ptr<ContentRuleTarget>& target);
  // The page goes without blockers until it is attached again.
  void pause(const std::shared_ptr<ContentRuleTarget>& target);

 private:
  enum class Reason { launch, turningOn };
  using Targets = std::vector<std::weak_ptr<ContentRuleTarget>>;

  // The lists of one load as they come in, in the manifest's order.
  struct Gathering {
    std::vector<std::expected<CompiledList, std::string>> outcomes;
    std::size_t waiting = 0;
    base::Completion done;
  };

  bool prepare(Reason reason);
  base::Task<void> load(Reason reason, std::int64_t generation, std::chrono::nanoseconds start);
  base::Task<void> loadList(ContentRuleListEntry entry, std::filesystem::path folder,
                            std::shared_ptr<ContentRuleStore> store, Reason reason, std::chrono::nanoseconds start,
                            std::shared_ptr<Gathering> gathering, std::size_t index);
  // The list from the store, or compiled into it when the store has nothing usable; the error text
  // of a failure.
  base::Task<std::expected<CompiledList, std::string>> findOrCompile(ContentRuleListEntry entry,
                                                                     std::filesystem::path folder,
                                                                     std::shared_ptr<ContentRuleStore> store,
                                                                     Reason reason, std::chrono::nanoseconds start);
  base::Task<std::expected<std::vector<ContentRuleListEntry>, std::string>> readManifest(std::filesystem::path file);
  base::Task<void> settleUnlessAnswered(std::shared_ptr<bool> answered, std::string name);
  base::Task<void> removeOldLists(std::shared_ptr<ContentRuleStore> store, std::vector<std::string> shipped);
  void fail(const std::string& description, std::int64_t generation);
  void settle();
  std::int64_t millisecondsSince(std::chrono::nanoseconds start) const;

  static std::string_view reasonText(Reason reason);
  static std::vector<std::shared_ptr<ContentRuleTarget>> alive(Targets& targets);
  static void erase(Targets& targets, const ContentRuleTarget* target);

  std::optional<std::filesystem::path> folder_;
  std::shared_ptr<ContentRuleStore> store_;
  const base::Clock& clock_;
  std::chrono::milliseconds settleBound_;

  base::Observable<bool> ready_{false};
  std::vector<CompiledList> lists_;
  bool loading_ = false;
  std::int64_t generation_ = 0;
  bool settled_ = false;
  std::vector<std::function<void()>> settledWaiters_;
  Targets controllers_;
  Targets paused_;
  // Last, so that running loads end before anything they use.
  base::Lifetime lifetime_;
};

}  // namespace velmora::privacy
