/*
 * Holds a file request's handler until the first answer uses it up.
 */
#include "shell/browser/FileRequest.hpp"

#include <utility>

namespace velmora::browser {

FileRequest::FileRequest(Wants wants, SecurityOrigin origin, Handler handler)
    : wants_(wants), origin_(std::move(origin)), handler_(std::move(handler)) {}

bool FileRequest::answer(const std::optional<std::vector<Url>>& files) {
  if (!handler_) return false;
  // Emptied before the call, so answering again from inside the handler returns false.
  auto handler = std::exchange(handler_, nullptr);
  handler(files);
  return true;
}

}  // namespace velmora::browser
