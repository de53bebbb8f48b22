/*
 * Carries a web view's session state between WebKit's own object and plain bytes. One direction
 * serialises and copies; the other parses, restores and then navigates, and WebPage::restoreState
 * is a thin call to it. A failed step comes back as an empty optional or false.
 */
#include "shell/pages/PageSessionState.hpp"

#include <webkit/webkit.h>

#include <memory>

#include "shell/pages/WebPage.hpp"

namespace velmora::pages {

namespace {

// Both the getter and the parser hand over a reference, so the pointer below releases it on every
// return path.
struct SessionStateRelease {
  void operator()(WebKitWebViewSessionState* state) const { webkit_web_view_session_state_unref(state); }
};
using SessionStatePtr = std::unique_ptr<WebKitWebViewSessionState, SessionStateRelease>;

struct BytesRelease {
  void operator()(GBytes* bytes) const { g_bytes_unref(bytes); }
};
using BytesPtr = std::unique_ptr<GBytes, BytesRelease>;

}  // namespace

std::optional<std::vector<std::uint8_t>> sessionStateOf(WebKitWebView* view) {
  if (view == nullptr) return std::nullopt;
  SessionStatePtr state(webkit_web_view_get_session_state(view));
  if (!state) return std::nullopt;
  BytesPtr bytes(webkit_web_view_session_state_serialize(state.get()));
  if (!bytes) return std::nullopt;
  gsize size = 0;
  const auto* data = static_cast<const std::uint8_t*>(g_bytes_get_data(bytes.get(), &size));
  if (data == nullptr || size == 0) return std::nullopt;
  // Copied out because data points into bytes, which is released on return.
  return std::vector<std::uint8_t>(data, data + size);
}

bool restoreSessionState(WebKitWebView* view, std::span<const std::uint8_t> state) {
  if (view == nullptr || state.empty()) return false;
  BytesPtr bytes(g_bytes_new(state.data(), state.size()));
  // The engine checks the bytes and answers nothing for a state it cannot read.
  SessionStatePtr session(webkit_web_view_session_state_new(bytes.get()));
  if (!session) return false;
  webkit_web_view_restore_session_state(view, session.get());
  WebKitBackForwardListItem* current =
      webkit_back_forward_list_get_current_item(webkit_web_view_get_back_forward_list(view));
  if (current == nullptr) return false;
  // Restoring fills the back and forward list without loading anything; going to the current item
  // starts the load. The list owns that item, so it is not released here.
  webkit_web_view_go_to_back_forward_list_item(view, current);
  return true;
}

bool WebPage::restoreState(const browser::Bytes& state) { return restoreSessionState(view_.get(), state); }

}  // namespace velmora::pages
