#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

typedef struct _WebKitWebView WebKitWebView;

// A page's interaction state as sessions and closed tabs keep it: the engine's serialised session
// state of a web view, its back and forward list with the current item.
namespace velmora::pages {

// The view's state as bytes; none when the engine gives none.
std::optional<std::vector<std::uint8_t>> sessionStateOf(WebKitWebView* view);

// Puts a kept state back into a view and goes to its current item. False, leaving the view as it
// was, when the bytes are not a state this engine reads (for instance one written by another
// version of it) or hold no item to go to; the caller then loads the tab's address instead.
bool restoreSessionState(WebKitWebView* view, std::span<const std::uint8_t> state);

}  // namespace velmora::pages
