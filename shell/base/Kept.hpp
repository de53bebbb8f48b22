#pragma once

#include <memory>
#include <vector>

namespace velmora::base {

// Objects kept for someone else's lifetime (a window's, a run's): a feature hands over what it
// made and gets a reference back. They go in the reverse of the order they were kept, so what was
// kept later may lean on what was kept before it.
class Kept {
 public:
  Kept() = default;
  ~Kept() { clear(); }
  Kept(const Kept&) = delete;
  Kept& operator=(const Kept&) = delete;

  template <class T>
  T& keep(std::unique_ptr<T> kept) {
    T& held = *kept;
    kept_.push_back(std::shared_ptr<void>(std::move(kept)));
    return held;
  }

  // Lets go of everything kept, the last kept first.
  void clear() {
    while (!kept_.empty()) kept_.pop_back();
  }

  bool empty() const { return kept_.empty(); }

 private:
  std::vector<std::shared_ptr<void>> kept_;
};

}  // namespace velmora::base
