#pragma once

#include <giomm/actionmap.h>

#include "shell/platform/FeedbackMail.hpp"

namespace velmora::app {

// The application's "Send feedback…" command ("app.send-feedback", always enabled): a mail to the
// maker's contact address (a build setting) whose subject names this version and build and the
// system, opened with the user's mail program.
void attachFeedbackCommand(Gio::ActionMap& application,
                           platform::AddressOpener open = platform::desktopAddressOpener());

}  // namespace velmora::app
