#pragma once

#include <giomm/actionmap.h>

#include "shell/base/ProgramVersion.hpp"
#include "shell/platform/FeedbackMail.hpp"

namespace velmora::app {

// The application's "Send feedback…" command ("app.send-feedback", always enabled): a mail to the
// maker's contact address (a build setting) whose subject names the program's version and build
// and the system, opened with the user's mail program.
void attachFeedbackCommand(Gio::ActionMap& application, base::ProgramVersion version,
                           platform::AddressOpener open = platform::desktopAddressOpener());

}  // namespace velmora::app
