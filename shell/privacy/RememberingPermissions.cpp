/*
 * Forwards permission reads and writes to the wrapped store, and follows each write with a spawned
 * task that calls the callback, if there is one.
 */
#include "shell/privacy/RememberingPermissions.hpp"

#include <utility>

namespace velmora::privacy {

RememberingPermissions::RememberingPermissions(PermissionStoring& storage, std::function<void()> onRemember)
    : storage_(storage), onRemember_(std::move(onRemember)) {}

base::Task<StorageAnswer<RememberedAnswers>> RememberingPermissions::rememberedPermissions(std::string site) {
  return storage_.rememberedPermissions(std::move(site));
}

void RememberingPermissions::rememberPermission(std::string site, std::vector<velmora_interface::PermissionKind> kinds,
                                                velmora_interface::PermissionAnswer answer, StorageDate now) {
  storage_.rememberPermission(std::move(site), std::move(kinds), answer, now);
  // The write is handed to the store first, so a list read started by the callback comes after it.
  base::spawn(remembered(), lifetime_);
}

base::Task<void> RememberingPermissions::remembered() {
  if (onRemember_) onRemember_();
  co_return;
}

}  // namespace velmora::privacy
