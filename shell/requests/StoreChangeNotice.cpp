/*
 * Awaits a change to the store and says nothing when it succeeds; a failure shows a notice with
 * the reason before what remains stored.
 */
#include "shell/requests/StoreChangeNotice.hpp"

#include "shell/storage/PlainFailure.hpp"

namespace velmora::requests {

base::Task<void> changeThenTell(base::Task<StorageAnswer<void>> change, FailureNotice notice, StoreChangeWords words) {
  const StorageAnswer<void> changed = co_await std::move(change);
  if (changed) co_return;
  notice.show({std::move(words.failed), plainFailure(changed.error()) + " " + words.stillStored});
}

}  // namespace velmora::requests
