#pragma once

#include <set>
#include <vector>

#include "shell/base/Task.hpp"
#include "shell/storage/Uuid.hpp"

namespace velmora::nests {

// The website data stores of separate login groups, as the Nest list removes them: right after the
// store deleted their groups, and once per launch for every store that no group names any more.
// Main thread only; removals run one after another.
class LoginStores {
 public:
  virtual ~LoginStores() = default;

  // The identifiers of every website data store that exists now. The launch sweep reads these
  // before it asks the store for its groups, so a group made meanwhile is always among the kept.
  virtual base::Task<std::vector<Uuid>> storeIdentifiers() = 0;
  // Removes each of `identifiers` (in order, one attempt each) that `keep` does not hold.
  virtual base::Task<void> sweep(std::vector<Uuid> identifiers, std::set<Uuid> keep) = 0;
  // Removes the stores of deleted groups, retrying each a few times.
  virtual base::Task<void> remove(std::vector<Uuid> groups) = 0;
  // Drops the page hosting's cached data store object of a group that no Nest uses now but that a
  // Nest keeps; its data stays. Does nothing while website data lives in memory only, where
  // the cached object is all there is of the data.
  virtual void forgetCachedStore(const Uuid& group) = 0;
};

}  // namespace velmora::nests
