#include "shell/app/FeedbackCommand.hpp"

// The values come from the build as definitions on this one source.
#ifndef VELMORA_FEEDBACK_ADDRESS
#error "VELMORA_FEEDBACK_ADDRESS is set by the build"
#endif

namespace velmora::app {

void attachFeedbackCommand(Gio::ActionMap& application, platform::AddressOpener open) {
  application.add_action("send-feedback", [open = std::move(open)] {
    platform::sendFeedbackMail(VELMORA_FEEDBACK_ADDRESS, VELMORA_DISPLAY_VERSION, VELMORA_BUILD_VERSION,
                               platform::readOsRelease(), open);
  });
}

}  // namespace velmora::app
