/*
 * Keeps a page's question with the handler its first answer uses up.
 */
#include "shell/browser/PageDialog.hpp"

#include <utility>

namespace velmora::browser {

PageDialog::PageDialog(Kind kind, SecurityOrigin origin, std::string message, Handler handler)
    : kind_(std::move(kind)), origin_(std::move(origin)), message_(std::move(message)), handler_(std::move(handler)) {}

bool PageDialog::answer(const Answer& answer) {
  if (!handler_) return false;
  // The local keeps the handler alive even if the call releases this dialog.
  auto handler = std::exchange(handler_, nullptr);
  handler(answer);
  return true;
}

}  // namespace velmora::browser
