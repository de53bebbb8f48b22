#pragma once

#include <memory>
#include <unordered_set>

namespace velmora::base {

namespace detail {
class PromiseBase;

// The tasks spawned with one owner that have not ended yet, by the promise at each chain's root.
struct OwnedTasks {
  std::unordered_set<PromiseBase*> roots;
};
}  // namespace detail

// Held by an object whose tasks must never resume after it is gone: destroying it destroys each
// task spawned with it that is waiting (which cancels what the task waits for: a GIO call, a
// timer), and a task that is running at that moment is dropped at its next wait instead.
// Also the weak capture for callbacks one model hands another (`alive()` while the owner exists).
// Destroyed on the thread whose main context runs its tasks.
class Lifetime {
 public:
  Lifetime() : tasks_(std::make_shared<detail::OwnedTasks>()) {}
  ~Lifetime();
  Lifetime(const Lifetime&) = delete;
  Lifetime& operator=(const Lifetime&) = delete;

  std::weak_ptr<const void> token() const { return tasks_; }
  // The same token, for the tasks spawned with this owner.
  std::weak_ptr<detail::OwnedTasks> tasks() const { return tasks_; }

 private:
  std::shared_ptr<detail::OwnedTasks> tasks_;
};

}  // namespace velmora::base
