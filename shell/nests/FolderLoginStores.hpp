#pragma once

#include <chrono>
#include <vector>

#include "shell/base/Lifetime.hpp"
#include "shell/nests/LoginSessions.hpp"
#include "shell/nests/LoginStores.hpp"
#include "shell/nests/WebsiteDataFolders.hpp"

namespace velmora::nests {

// Where the website data of login groups lives this run.
enum class WebsiteDataKeeping { onDisk, inMemory };

// How often a removal is tried before it is left to the next launch's sweep.
enum class Retrying { no, yes };

// The login stores as folders on disk (one per separate group, beside the shared group's folder),
// together with the page hosting's sessions over them. In memory only the sessions are forgotten.
class FolderLoginStores final : public LoginStores {
 public:
  // `settleWait` is how long after a removal the stores are looked at again for what the page
  // hosting wrote into them after letting them go.
  FolderLoginStores(WebsiteDataKeeping keeping, WebsiteDataFolders folders, LoginSessions& sessions,
                    std::chrono::milliseconds retryWait = std::chrono::seconds(1),
                    std::chrono::milliseconds settleWait = std::chrono::seconds(3));

  base::Task<std::vector<Uuid>> storeIdentifiers() override;
  base::Task<void> sweep(std::vector<Uuid> identifiers, std::set<Uuid> keep) override;
  base::Task<void> remove(std::vector<Uuid> groups) override;
  void forgetCachedStore(const Uuid& group) override;

  // One store's removal: up to four attempts with a wait between them when retrying, else one.
  // Answers whether the store is gone; the last failure is logged.
  base::Task<bool> removeStore(Uuid group, Retrying retrying);

 private:
  base::Task<void> removeWhatCameBack(std::vector<Uuid> groups);

  WebsiteDataKeeping keeping_;
  WebsiteDataFolders folders_;
  LoginSessions& sessions_;
  std::chrono::milliseconds retryWait_;
  std::chrono::milliseconds settleWait_;
  // The looks after removals end with the stores.
  base::Lifetime lifetime_;
};

}  // namespace velmora::nests
