#include "shell/base/Lifetime.hpp"

#include "shell/base/Task.hpp"

namespace velmora::base {

Lifetime::~Lifetime() {
  // Kept until the end so that the tasks' own clean-up finds the set; the token expires after.
  std::shared_ptr<detail::OwnedTasks> tasks = std::move(tasks_);
  // One at a time: destroying a task's frame may end other tasks, which leave the set themselves.
  while (!tasks->roots.empty()) {
    detail::PromiseBase* root = *tasks->roots.begin();
    tasks->roots.erase(tasks->roots.begin());
    root->dropIfWaiting();
  }
}

}  // namespace velmora::base
