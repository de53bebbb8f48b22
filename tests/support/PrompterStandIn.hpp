#pragma once

#define GCR_API_SUBJECT_TO_CHANGE
#include <gcr/gcr-base.h>

#include <string>
#include <string_view>

namespace velmora::testsupport {

// Stands in for the desktop's system prompter on the private session bus, in a thread of this
// process: each prompt the keyring daemon sends is answered as the test said beforehand. A prompt
// nobody expected is refused (and logged by the prompter as unexpected).
class PrompterStandIn {
 public:
  PrompterStandIn() : name_(gcr_mock_prompter_start()) {}
  ~PrompterStandIn() { gcr_mock_prompter_stop(); }
  PrompterStandIn(const PrompterStandIn&) = delete;
  PrompterStandIn& operator=(const PrompterStandIn&) = delete;

  // The prompter's name on the bus, for the keyring daemon.
  const std::string& name() const { return name_; }

  // The next password prompt is answered with `password`.
  void answerPassword(std::string_view password) {
    gcr_mock_prompter_expect_password_ok(std::string(password).c_str(), nullptr);
  }
  // The next password prompt is dismissed, as a user pressing Cancel does.
  void dismissPassword() { gcr_mock_prompter_expect_password_cancel(); }
  // Whether an answer is still waiting for its prompt.
  bool expecting() const { return gcr_mock_prompter_is_expecting(); }

 private:
  std::string name_;
};

}  // namespace velmora::testsupport
