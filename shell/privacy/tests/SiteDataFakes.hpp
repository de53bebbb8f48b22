/*
 * Stands in for the website data stores and the Nest list in tests of site data. The store fake
 * keeps its sites in one plain list that fetches filter and removals shrink, and it notes calls as
 * lines of text that tests compare in order. Its tasks share an arrival step, which notes the call
 * and then waits if a gate was set for that operation. What a task does before that step uses the
 * data as it stood when the task began; what it does after sees changes made while it was held.
 */
#pragma once

#include <algorithm>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "shell/base/Completion.hpp"
#include "shell/privacy/SiteDataNests.hpp"
#include "shell/privacy/SiteDataStores.hpp"
#include "shell/storage/tests/NumberedUuid.hpp"

namespace velmora::privacy::testing {

inline Uuid uuid(int n) { return velmora::testsupport::numberedUuid(n); }
inline LoginGroup separate(int n) { return LoginGroup::separate(uuid(n)); }

// The text of a UUID has 36 characters, and the last block starts at 24, so `separate(1)` reads as
// 000000000001. Groups whose identifiers differ only before that block would get the same name.
inline std::string groupName(const LoginGroup& group) {
  return group.isShared() ? std::string("shared") : group.separateId()->text().substr(24);
}

// Website data stores over a list of sites: fetches answer what the list holds when they arrive,
// removals take sites out of it. Every call is noted; a call can be held at a gate until opened.
class FakeSiteDataStores final : public SiteDataStores {
 public:
  std::vector<StoredSite> world;
  std::optional<std::uint64_t> bytes = 4096;
  // Failures each fetch reports, and failures removals report (they then remove nothing).
  SiteDataFailures fetchFailures;
  SiteDataFailures removalFailures;
  std::vector<std::string> calls;

  // Holds the next call of the operation until the answered completion is finished.
  base::Completion hold(const std::string& op) {
    // The caller and the queue hold copies of one completion, so finishing the caller's copy lets
    // the held call go on. Gates for the same operation queue up, and each holds one call.
    base::Completion gate;
    gates[op].push_back(gate);
    return gate;
  }

  base::Task<SiteDataFetch> records(std::vector<LoginGroup> groups) override {
    std::vector<StoredSite> sites;
    for (const LoginGroup& group : groups) {
      // Gathered before the wait: a held fetch answers with the sites from when it began, even if
      // a test changes the list meanwhile. The outer loop runs over the groups, so sites come back
      // in the order the groups were asked for.
      for (const StoredSite& site : world)
        if (site.group == group) sites.push_back(site);
    }
    co_await arrive("records", groups);
    co_return SiteDataFetch{sites, fetchFailures};
  }
  base::Task<std::optional<std::uint64_t>> bytesOnDisk(std::vector<LoginGroup> groups) override {
    co_await arrive("bytesOnDisk", groups);
    // Unlike the sites of a fetch, the figure is read after the wait, so a held call answers the
    // value set by then.
    co_return bytes;
  }
  base::Task<SiteDataFailures> removeSite(std::string site, LoginGroup group) override {
    std::vector<LoginGroup> groups(1, group);
    co_await arrive("removeSite " + site, groups);
    // Sites are removed only once the gate has opened, so they remain in the list while the
    // removal is held.
    if (removalFailures.empty())
      std::erase_if(world, [&](const StoredSite& s) { return s.site == site && s.group == group; });
    co_return removalFailures;
  }
  base::Task<SiteDataFailures> removeAll(std::vector<LoginGroup> groups) override {
    co_await arrive("removeAll", groups);
    if (removalFailures.empty()) {
      std::erase_if(
          world, [&](const StoredSite& s) { return std::find(groups.begin(), groups.end(), s.group) != groups.end(); });
    }
    co_return removalFailures;
  }
  // Not a task, so no gate can hold it. An empty list of identifiers is noted too, as the bare
  // word releaseStores.
  void releaseStores(const std::vector<Uuid>& ids) override {
    std::vector<LoginGroup> groups;
    for (const Uuid& id : ids) groups.push_back(LoginGroup::separate(id));
    note("releaseStores", groups);
  }

 private:
  void note(const std::string& call, const std::vector<LoginGroup>& groups) {
    std::string line = call;
    for (const LoginGroup& group : groups) line += " " + groupName(group);
    calls.push_back(line);
  }
  base::Task<void> arrive(std::string call, std::vector<LoginGroup> groups) {
    // Noted before the wait, so that a test can see a call has arrived while it is still held.
    note(call, groups);
    // Gates are kept by operation alone: "removeSite news.test" looks under "removeSite". Without
    // a space the whole text is the operation.
    const std::string op = call.substr(0, call.find(' '));
    auto it = gates.find(op);
    if (it == gates.end() || it->second.empty()) co_return;
    // Copied and taken off the queue before the wait. The next call of the operation then passes
    // or meets its own gate, and nothing in the map is referred to while this one is suspended.
    base::Completion gate = it->second.front();
    it->second.pop_front();
    co_await gate;
  }
  std::map<std::string, std::deque<base::Completion>> gates;
};

class FakeSiteDataNests final : public SiteDataNests {
 public:
  std::vector<Nest> nests;
  bool editable = true;
  const std::vector<Nest>& nestList() const override { return nests; }
  bool nestsEditable() const override { return editable; }
};

inline Nest nestOn(std::string name, LoginGroup group, std::optional<Uuid> kept = std::nullopt) {
  Nest nest;
  // The identifier is copied from the name before the name is moved away, so these two lines can't
  // change places.
  nest.id = name;
  nest.name = std::move(name);
  nest.group = group;
  nest.keptGroup = kept;
  nest.keepsData = kept.has_value();
  return nest;
}

}  // namespace velmora::privacy::testing
