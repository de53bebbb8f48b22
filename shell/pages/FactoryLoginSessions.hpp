#pragma once

#include "shell/nests/LoginSessions.hpp"
#include "shell/pages/WebViewFactory.hpp"

namespace velmora::pages {

// The login stores' way to the web view factory's network sessions: a removed or switched group's
// session is dropped from the factory, so the next page of that group gets a session of its own.
class FactoryLoginSessions final : public nests::LoginSessions {
 public:
  explicit FactoryLoginSessions(WebViewFactory& factory) : factory_(factory) {}
  void forgetSession(const LoginGroup& group) override { factory_.forgetGroup(group); }

 private:
  WebViewFactory& factory_;
};

}  // namespace velmora::pages
