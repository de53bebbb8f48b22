#pragma once

#include <functional>
#include <optional>
#include <string>
#include <variant>

#include "shell/browser/SecurityOrigin.hpp"
#include "shell/browser/Url.hpp"

namespace velmora::browser {

// A question a page puts to the user as a sheet over the window: a JavaScript dialog, a sign-in
// request or whether to open another application. Compared by identity; answered exactly once.
class PageDialog {
 public:
  struct Prompt {
    std::string defaultText;
    friend bool operator==(const Prompt&, const Prompt&) = default;
  };
  struct SignIn {
    // An earlier sign-in for the same challenge failed.
    bool failed = false;
    std::optional<std::string> user;
    friend bool operator==(const SignIn&, const SignIn&) = default;
  };
  struct OpenApp {
    // The application's display name and its location.
    std::string name;
    Url app;
    friend bool operator==(const OpenApp&, const OpenApp&) = default;
  };
  struct Alert {
    friend bool operator==(const Alert&, const Alert&) = default;
  };
  struct Confirm {
    friend bool operator==(const Confirm&, const Confirm&) = default;
  };
  using Kind = std::variant<Prompt, SignIn, OpenApp, Alert, Confirm>;

  struct ConfirmAnswer {
    std::optional<std::string> text;
    friend bool operator==(const ConfirmAnswer&, const ConfirmAnswer&) = default;
  };
  struct SignInAnswer {
    std::string name;
    // Never logged.
    std::string password;
    friend bool operator==(const SignInAnswer&, const SignInAnswer&) = default;
  };
  struct CancelAnswer {
    friend bool operator==(const CancelAnswer&, const CancelAnswer&) = default;
  };
  using Answer = std::variant<ConfirmAnswer, SignInAnswer, CancelAnswer>;
  using Handler = std::function<void(const Answer&)>;

  PageDialog(Kind kind, SecurityOrigin origin, std::string message, Handler handler);
  PageDialog(const PageDialog&) = delete;
  PageDialog& operator=(const PageDialog&) = delete;

  const Kind& kind() const { return kind_; }
  const SecurityOrigin& origin() const { return origin_; }
  const std::string& scheme() const { return origin_.scheme; }
  const std::string& host() const { return origin_.host; }
  std::int64_t port() const { return origin_.port; }
  // The page's text; empty for sign-in and open-in-app questions.
  const std::string& message() const { return message_; }

  // The sheet offers to block the page's further dialogs (from its second dialog on).
  bool offersBlock = false;

  bool isAnswered() const { return !handler_; }
  // Takes the handler out and calls it; an answered dialog is not answered again (false).
  bool answer(const Answer& answer);

 private:
  Kind kind_;
  SecurityOrigin origin_;
  std::string message_;
  Handler handler_;
};

}  // namespace velmora::browser
