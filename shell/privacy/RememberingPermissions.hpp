#pragma once

#include <functional>
#include <string>
#include <vector>

#include "shell/base/Lifetime.hpp"
#include "shell/storage/PermissionStoring.hpp"

namespace velmora::privacy {

// The permission store that browser windows get: it passes everything to the store it wraps and,
// after each answer a page prompt remembered, runs `onRemember` in a main-thread task of its own,
// so that the saved-permissions list can follow. Main thread only.
class RememberingPermissions final : public PermissionStoring {
 public:
  // `storage` outlives the wrapper.
  RememberingPermissions(PermissionStoring& storage, std::function<void()> onRemember);
  RememberingPermissions(const RememberingPermissions&) = delete;
  RememberingPermissions& operator=(const RememberingPermissions&) = delete;

  // Whatever the wrapped store answers, failures included.
  base::Task<StorageAnswer<RememberedAnswers>> rememberedPermissions(std::string site) override;
  void rememberPermission(std::string site, std::vector<velmora_interface::PermissionKind> kinds,
                          velmora_interface::PermissionAnswer answer, StorageDate now) override;

 private:
  base::Task<void> remembered();

  PermissionStoring& storage_;
  std::function<void()> onRemember_;
  base::Lifetime lifetime_;
};

}  // namespace velmora::privacy
