#pragma once

#include "shell/storage/LoginGroup.hpp"

namespace velmora::nests {

// The page hosting's cache of one network session per login group, as the login stores reach it:
// dropping an entry only releases the cache's reference; pages keep theirs until they go.
class LoginSessions {
 public:
  virtual void forgetSession(const LoginGroup& group) = 0;

 protected:
  ~LoginSessions() = default;
};

}  // namespace velmora::nests
