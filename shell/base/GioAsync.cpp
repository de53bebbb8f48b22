/*
 * Carries a finished GIO call's result to the task that awaits it.
 */
#include "shell/base/GioAsync.hpp"

namespace velmora::base::detail {

void finishGioCall(GObject*, GAsyncResult* result, gpointer data) {
  std::unique_ptr<std::shared_ptr<GioCall>> held(static_cast<std::shared_ptr<GioCall>*>(data));
  auto call = *held;
  if (!call->resumption) return;
  call->result = AsyncResult(result);
  // A local copy, because await_resume resets the call's own pointer while resumeChecked is still
  // running.
  auto resumption = call->resumption;
  resumeChecked(resumption);
}

}  // namespace velmora::base::detail
