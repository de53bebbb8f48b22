/*
 * Settles a page's camera or microphone request by handing one answer to its stored handler.
 */
#include "shell/browser/PermissionRequest.hpp"

#include <utility>

namespace velmora::browser {

PermissionRequest::PermissionRequest(std::string site, std::vector<PermissionKind> asked, Handler handler)
    : site_(std::move(site)), asked_(std::move(asked)), handler_(std::move(handler)) {}

bool PermissionRequest::answer(PermissionAnswer answer) {
  if (!handler_) return false;
  // Emptied before the call, so a handler that answers again gets false.
  auto handler = std::exchange(handler_, nullptr);
  handler(answer);
  return true;
}

}  // namespace velmora::browser
