#pragma once

#include <memory>

namespace velmora::base {

// Held by an object whose tasks must never resume after it is gone: a task spawned with the
// object's lifetime checks it at every resumption and is dropped, not resumed, once it ended.
// Also the weak capture for callbacks one model hands another (`alive()` while the owner exists).
class Lifetime {
 public:
  Lifetime() : token_(std::make_shared<char>()) {}
  Lifetime(const Lifetime&) = delete;
  Lifetime& operator=(const Lifetime&) = delete;

  std::weak_ptr<const void> token() const { return token_; }

 private:
  std::shared_ptr<const char> token_;
};

}  // namespace velmora::base
