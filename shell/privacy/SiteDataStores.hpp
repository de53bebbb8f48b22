#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "shell/base/Task.hpp"
#include "shell/privacy/StoredSite.hpp"
#include "shell/storage/LoginGroup.hpp"
#include "shell/storage/Uuid.hpp"

namespace velmora::privacy {

// What the engine said when it could not do a part of a call, one message per failed part.
using SiteDataFailures = std::vector<std::string>;

// The sites a fetch found, and the failures of the groups it could not read.
struct SiteDataFetch {
  std::vector<StoredSite> sites;
  SiteDataFailures failures;
};

// The website data of login groups as the site data model reaches it. Main thread only; calls may
// overlap at their waits.
class SiteDataStores {
 public:
  virtual ~SiteDataStores() = default;

  // The sites that keep data in each group, groups in the given order.
  virtual base::Task<SiteDataFetch> records(std::vector<LoginGroup> groups) = 0;
  // The bytes the groups' data takes on disk; none when no figure can be given.
  virtual base::Task<std::optional<std::uint64_t>> bytesOnDisk(std::vector<LoginGroup> groups) = 0;
  // Removes the data of one site, as the last `records` reported it, from the group's store.
  virtual base::Task<SiteDataFailures> removeSite(std::string site, LoginGroup group) = 0;
  // Removes all website data of the groups.
  virtual base::Task<SiteDataFailures> removeAll(std::vector<LoginGroup> groups) = 0;
  // Forgets the fetched records and lets go of the store objects of these separate groups; their
  // data stays.
  virtual void releaseStores(const std::vector<Uuid>& ids) = 0;
};

}  // namespace velmora::privacy
