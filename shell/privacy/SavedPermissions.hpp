#pragma once

#include <cstdint>
#include <functional>

#include "shell/base/Lifetime.hpp"
#include "shell/base/Observable.hpp"
#include "shell/base/Task.hpp"
#include "shell/privacy/SavedPermissionEntry.hpp"
#include "shell/privacy/SavedPermissionsState.hpp"
#include "shell/storage/SavedPermissionStoring.hpp"
#include "shell/storage/StorageTime.hpp"

namespace velmora::privacy {

// The list of remembered camera and microphone answers that the Privacy settings show, read from
// the store while it is on screen; the user changes an answer or forgets it (so the site is asked
// again). One for the whole run. Main thread only.
//
// Reads carry a generation: a read overtaken by a newer one, or by `hide`, is dropped. Writes are
// queued on the store's queue before the read that follows them, so that read sees them.
class SavedPermissions {
 public:
  using Now = std::function<StorageDate()>;

  // `store` outlives the model.
  SavedPermissions(SavedPermissionStoring& store, Now now);
  SavedPermissions(const SavedPermissions&) = delete;
  SavedPermissions& operator=(const SavedPermissions&) = delete;

  // Observed; setting an equal state tells nobody.
  const SavedPermissionsState& state() const { return state_.get(); }
  // The owner of the model's own tasks, and its weak token for callbacks.
  const base::Lifetime& lifetime() const { return lifetime_; }

  // The list comes on screen: a hidden list shows "loading" and reads the store.
  void show();
  // Reads every saved answer and shows them, or `closed` when the read failed; dropped when a
  // newer read started meanwhile or the list went off screen.
  base::Task<void> load();
  // Saves another answer for the entry's site and kind, shows it at once and reads the list again.
  // Choosing the answer the entry has does nothing.
  base::Task<void> change(velmora_interface::PermissionAnswer answer, SavedPermissionEntry entry);
  // Forgets the entry's site and kind, removes its row at once and reads the list again, which
  // shows the row again when the store kept it. Answers the store's failure, for the user.
  base::Task<StorageAnswer<void>> forget(SavedPermissionEntry entry);
  // The list left the screen: a read still running is dropped.
  void hide();
  // Reads the list again in a task of its own when it is on screen (an answer was remembered
  // elsewhere); does nothing while it is hidden.
  void refresh();

 private:
  base::Task<void> refreshWhenShown();

  SavedPermissionStoring& store_;
  Now now_;
  base::Observable<SavedPermissionsState> state_{SavedPermissionsState::hidden()};
  std::int64_t serial_ = 0;
  base::Lifetime lifetime_;
};

}  // namespace velmora::privacy
