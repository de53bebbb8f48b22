/*
 * Loads the content blocking rule lists and keeps the attached pages supplied with them. A load
 * reads the manifest, looks up or compiles its lists side by side, and publishes them together
 * only if every one succeeded. The state is settled once, when the lists are in, when loading
 * fails, when blocking is off, or when the engine is slow; callers waiting for that are then let
 * through. A generation number, raised by each load and each turning off, lets a load that resumes
 * late see that its result is no longer wanted.
 */
#include "shell/privacy/ContentRules.hpp"

#include <gio/gio.h>

#include <algorithm>
#include <set>
#include <utility>

#include "shell/base/GlibPtr.hpp"
#include "shell/base/Log.hpp"
#include "shell/base/LoggedError.hpp"
#include "shell/base/Sleep.hpp"

namespace velmora::privacy {

ContentRules::ContentRules(std::optional<std::filesystem::path> folder, std::shared_ptr<ContentRuleStore> store,
                           const base::Clock& clock, std::chrono::milliseconds settleBound)
    : folder_(std::move(folder)), store_(std::move(store)), clock_(clock), settleBound_(settleBound) {}

ContentRules::~ContentRules() = default;

void ContentRules::start(ContentBlocking blocking) {
  if (blocking == ContentBlocking::off) {
    log::contentRules.notice("Content blocking is off (Block ads and trackers)");
    settle();
    return;
  }
  if (!prepare(Reason::launch)) settle();
}

void ContentRules::setEnabled(ContentBlocking blocking) {
  if (blocking == ContentBlocking::on) {
    // With the lists in place or on their way there is nothing to start; a second load would give
    // the attached pages the same lists again.
    if (ready_.peek() || loading_) return;
    log::contentRules.notice("Content blocking turned on (Block ads and trackers)");
    if (!prepare(Reason::turningOn)) settle();
    return;
  }
  // Raised first, so that a load still waiting on the engine drops its lists when it resumes.
  ++generation_;
  loading_ = false;
  for (const auto& target : alive(controllers_)) target->removeAll();
  for (const auto& target : alive(paused_)) target->removeAll();
  const bool heldLists = !lists_.empty();
  lists_.clear();
  ready_.set(false);
  // The load that was to settle may just have been made void, and a void load ends without
  // settling, so callers still waiting are let go here.
  settle();
  log::contentRules.notice("Content blocking turned off (Block ads and trackers){}",
                           heldLists ? ", its lists let go" : "");
}

// Runs the callback at once, within this call, when the state is settled already; otherwise it is
// kept until settle().
void ContentRules::whenSettled(std::function<void()> then) {
  if (settled_) {
    then();
    return;
  }
  settledWaiters_.push_back(std::move(then));
}

void ContentRules::attach(const std::shared_ptr<ContentRuleTarget>& target) {
  if (!target) return;
  // Taking the target out of both groups first keeps it in one of them, and there only once. While
  // a load is running lists_ is empty, so the target gets its lists from load() instead.
  erase(paused_, target.get());
  erase(controllers_, target.get());
  controllers_.push_back(target);
  for (const CompiledList& list : lists_) target->add(*list);
}

void ContentRules::pause(const std::shared_ptr<ContentRuleTarget>& target) {
  if (!target) return;
  erase(controllers_, target.get());
  erase(paused_, target.get());
  // Still remembered, though without lists: load() passes over paused targets, and attach() brings
  // one back.
  paused_.push_back(target);
  target->removeAll();
}

// False means that no load was started, so the caller has to settle. After true, the load settles
// by itself unless it is outdated by then.
bool ContentRules::prepare(Reason reason) {
  if (!folder_ || !store_) {
    log::contentRules.error("Content blocking is off: no lists beside the program, or no store");
    return false;
  }
  ++generation_;
  loading_ = true;
  base::spawn(load(reason, generation_, clock_.continuous()), lifetime_);
  return true;
}

base::Task<void> ContentRules::load(Reason reason, std::int64_t generation, std::chrono::nanoseconds start) {
  const std::filesystem::path folder = *folder_;
  const std::shared_ptr<ContentRuleStore> store = store_;
  auto manifest = co_await readManifest(folder / "manifest.json");
  if (!manifest) {
    fail(manifest.error(), generation);
    co_return;
  }
  // Every list is found, or compiled when the store has nothing usable under its identifier, at the
  // same time as the others: the engine compiles each on a queue of its own, so the lists together
  // take as long as the longest one.
  auto gathering = std::make_shared<Gathering>();
  // Each list writes to its own index, which keeps the manifest's order whatever order the engine
  // answers in. The full count is set before the first spawn, so a list that finishes early can't
  // bring it to zero while others are still to be started.
  gathering->outcomes.assign(manifest->size(), std::unexpected(std::string()));
  gathering->waiting = manifest->size();
  for (std::size_t i = 0; i < manifest->size(); ++i)
    base::spawn(loadList((*manifest)[i], folder, store, reason, start, gathering, i), lifetime_);
  // With an empty manifest no loadList() runs, so nothing would ever finish the wait.
  if (!manifest->empty()) co_await gathering->done;
  std::vector<CompiledList> result;
  // The first list in the manifest's order that failed ends the load.
  for (auto& outcome : gathering->outcomes) {
    if (!outcome) {
      fail(outcome.error(), generation);
      co_return;
    }
    result.push_back(std::move(*outcome));
  }
  // A load started as generation 1 finds 2 here after a turning off, or 3 if blocking was turned
  // on again. It then leaves the lists and flags alone, as they belong to the newer state.
  if (generation_ != generation) {
    log::contentRules.notice("Dropped the lists: content blocking turned off meanwhile");
    co_return;
  }
  lists_ = std::move(result);
  ready_.set(true);
  loading_ = false;
  // Targets attached during the load found lists_ empty and received nothing, so they get the
  // lists now.
  for (const auto& target : alive(controllers_)) {
    for (const CompiledList& list : lists_) target->add(*list);
  }
  settle();
  // Old lists are looked for once per launch and after settling, so this clean-up holds up no one
  // who waits for the rules.
  if (reason != Reason::launch) co_return;
  std::vector<std::string> shipped;
  for (const ContentRuleListEntry& entry : *manifest) shipped.push_back(entry.identifier);
  co_await removeOldLists(store, std::move(shipped));
}

base::Task<void> ContentRules::loadList(ContentRuleListEntry entry, std::filesystem::path folder,
                                        std::shared_ptr<ContentRuleStore> store, Reason reason,
                                        std::chrono::nanoseconds start, std::shared_ptr<Gathering> gathering,
                                        std::size_t index) {
  gathering->outcomes[index] =
      co_await findOrCompile(std::move(entry), std::move(folder), std::move(store), reason, start);
  // The outcome is stored before the count drops; the last list to finish wakes load(), which then
  // reads all the outcomes.
  if (--gathering->waiting == 0) gathering->done.finish();
}

base::Task<std::expected<CompiledList, std::string>> ContentRules::findOrCompile(
    ContentRuleListEntry entry, std::filesystem::path folder, std::shared_ptr<ContentRuleStore> store, Reason reason,
    std::chrono::nanoseconds start) {
  const std::chrono::nanoseconds listStart = clock_.continuous();
  // The flag is shared because the timer may still be asleep when this coroutine has ended.
  auto answered = std::make_shared<bool>(false);
  if (!settled_) base::spawn(settleUnlessAnswered(answered, entry.name), lifetime_);
  StoreAnswer found = co_await store->lookUp(entry.identifier);
  *answered = true;
  // A lookup error and a null list are treated alike: both lead on to compiling the list from its
  // text.
  if (found && *found) {
    log::contentRules.notice("Found the {} list, {} rules, in {} ms, {} ms after {}", entry.name, entry.rules,
                             millisecondsSince(listStart), millisecondsSince(start), reasonText(reason));
    co_return *found;
  }
  auto text = RuleListText::read(folder / entry.file, entry.name);
  if (!text) co_return std::unexpected(text.error());
  // The compile gets a flag and a full time limit of its own, since the lookup's flag is already
  // true.
  auto compiling = std::make_shared<bool>(false);
  if (!settled_) base::spawn(settleUnlessAnswered(compiling, entry.name), lifetime_);
  StoreAnswer compiled = co_await store->compile(entry.identifier, *text);
  *compiling = true;
  if (!compiled) co_return std::unexpected(compiled.error());
  // The store may answer without an error and without a list, which counts as a failure too.
  if (!*compiled)
    co_return std::unexpected(ContentRulesError{ContentRulesError::Kind::noList, entry.name}.description());
  const std::optional<std::int64_t> size = store->compiledSize(entry.identifier);
  // Whole units of 1,048,576 bytes, rounded down: 3,500,000 bytes are shown as 3 MB.
  const std::string sizeText = size ? fmt::format(", {} MB on disk", *size / 1'048'576) : std::string();
  log::contentRules.notice("Compiled the {} list, {} rules, in {} ms{}, {} ms after {}", entry.name, entry.rules,
                           millisecondsSince(listStart), sizeText, millisecondsSince(start), reasonText(reason));
  co_return *compiled;
}

base::Task<std::expected<std::vector<ContentRuleListEntry>, std::string>> ContentRules::readManifest(
    std::filesystem::path file) {
  // The manifest is a few hundred bytes beside the program, read at once: the lookups it names then
  // go to the engine's own thread while the launch goes on, and the lists are there before the
  // first page asks for them rather than one turn of the main loop after the first window.
  base::GObjectPtr<GFile> manifest(g_file_new_for_path(file.c_str()));
  char* contents = nullptr;
  gsize length = 0;
  GError* error = nullptr;
  if (!g_file_load_contents(manifest.get(), nullptr, &contents, &length, nullptr, &error)) {
    // GLib's message names the file: only its domain and code are public.
    std::string text = error != nullptr ? fmt::format("the manifest couldn't be read, {}", log::loggedError(error))
                                        : "the manifest couldn't be read";
    g_clear_error(&error);
    co_return std::unexpected(std::move(text));
  }
  // The view points into contents, so decoding has to come before the free.
  auto decoded = decode_content_rules_manifest(std::string_view(contents, length));
  g_free(contents);
  co_return decoded;
}

// Only the waiting ends at the limit, not the load: the lookup or compile goes on, and its lists
// still reach the pages later.
base::Task<void> ContentRules::settleUnlessAnswered(std::shared_ptr<bool> answered, std::string name) {
  co_await base::sleepFor(settleBound_);
  if (*answered || settled_) co_return;
  log::contentRules.error(
      "Content blocking settled without the {} list: WebKit hasn't answered in {} s; pages get it "
      "when it comes",
      name, settleBound_.count() / 1000);
  settle();
}

base::Task<void> ContentRules::removeOldLists(std::shared_ptr<ContentRuleStore> store,
                                              std::vector<std::string> shipped) {
  const std::set<std::string> kept(shipped.begin(), shipped.end());
  const std::vector<std::string> stored = co_await store->storedIdentifiers();
  for (const std::string& identifier : stored) {
    if (kept.contains(identifier)) continue;
    // Removals go one after another, and one that fails is logged without stopping the rest.
    const std::optional<std::string> error = co_await store->remove(identifier);
    if (error) {
      log::contentRules.error("Couldn't remove an old list: {}", *error);
    } else {
      log::contentRules.notice("Removed an old list, {}", identifier);
    }
  }
}

void ContentRules::fail(const std::string& description, std::int64_t generation) {
  // An outdated load fails silently, because clearing loading_ here could hide a newer load that
  // is still running.
  if (generation_ != generation) return;
  loading_ = false;
  log::contentRules.error("Content blocking is off: {}", description);
  settle();
}

void ContentRules::settle() {
  if (settled_) return;
  settled_ = true;
  // The callbacks are moved out before they run, so one that calls back into this object can't
  // change the vector being walked. As settled_ is already true, a whenSettled() from inside a
  // callback runs at once.
  auto waiters = std::exchange(settledWaiters_, {});
  for (auto& waiter : waiters) waiter();
}

std::int64_t ContentRules::millisecondsSince(std::chrono::nanoseconds start) const {
  return std::chrono::duration_cast<std::chrono::milliseconds>(clock_.continuous() - start).count();
}

std::string_view ContentRules::reasonText(Reason reason) { return reason == Reason::launch ? "launch" : "turning on"; }

// Drops the pages that have gone and returns owning pointers, so no page can disappear while the
// caller walks the result.
std::vector<std::shared_ptr<ContentRuleTarget>> ContentRules::alive(Targets& targets) {
  std::erase_if(targets, [](const auto& weak) { return weak.expired(); });
  std::vector<std::shared_ptr<ContentRuleTarget>> live;
  for (const auto& weak : targets) {
    if (auto target = weak.lock()) live.push_back(std::move(target));
  }
  return live;
}

// Entries whose page has gone are dropped along the way, which keeps the group from growing as
// pages come and go.
void ContentRules::erase(Targets& targets, const ContentRuleTarget* target) {
  std::erase_if(targets, [target](const auto& weak) {
    auto held = weak.lock();
    return !held || held.get() == target;
  });
}

}  // namespace velmora::privacy
