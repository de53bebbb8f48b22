#pragma once

#include <string_view>

namespace velmora::pages {

// How a navigation came about, as the engine tells it.
enum class NavigationKind { linkClicked, formSubmitted, backForward, reload, formResubmitted, other };

// Whether a navigation would send a form's contents again. WebKitGTK calls a reload of a page that
// a form posted "form resubmitted", but a step back or forward onto such a page, or a reload the
// engine starts itself, may come as an ordinary back-forward or reload whose request still carries
// the POST: those send the form again as well.
bool sendsFormAgain(NavigationKind kind, std::string_view httpMethod);

}  // namespace velmora::pages
