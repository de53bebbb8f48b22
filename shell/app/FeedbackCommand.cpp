#include "shell/app/FeedbackCommand.hpp"

// The values come from the build as definitions on this one source.
#ifndef VELMORA_FEEDBACK_ADDRESS
#error "VELMORA_FEEDBACK_ADDRESS is set by the build"
#endif

namespace velmora::app {

void attachFeedbackCommand(Gio::ActionMap& application, base::ProgramVersion version, platform::AddressOpener open) {
  application.add_action("send-feedback", [version = std::move(version), open = std::move(open)] {
    platform::sendFeedbackMail(VELMORA_FEEDBACK_ADDRESS, version.display, version.build, platform::readOsRelease(),
                               open);
  });
}

}  // namespace velmora::app
