#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "interface/types/PageRequestRecords.hpp"

namespace velmora::browser {

using PermissionKind = velmora_interface::PermissionKind;
using PermissionAnswer = velmora_interface::PermissionAnswer;

// One camera or microphone request of a page, compared by identity. Answered exactly once.
class PermissionRequest {
 public:
  using Handler = std::function<void(PermissionAnswer)>;

  // `site` is the core's site key of the asking origin; `asked` is camera, microphone, or both in
  // that order.
  PermissionRequest(std::string site, std::vector<PermissionKind> asked, Handler handler);
  PermissionRequest(const PermissionRequest&) = delete;
  PermissionRequest& operator=(const PermissionRequest&) = delete;

  const std::string& site() const { return site_; }
  const std::vector<PermissionKind>& asked() const { return asked_; }

  // The site's remembered answers, filled in before the model decides.
  std::map<PermissionKind, PermissionAnswer> remembered;
  // The kinds the prompt asks about, set when the model decides to ask.
  std::vector<PermissionKind> prompting;

  bool isAnswered() const { return !handler_; }
  // Takes the handler out and calls it with the answer. A request already answered is not
  // answered again: the call does nothing and answers false.
  bool answer(PermissionAnswer answer);

 private:
  std::string site_;
  std::vector<PermissionKind> asked_;
  Handler handler_;
};

}  // namespace velmora::browser
