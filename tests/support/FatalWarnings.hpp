#pragma once

#include <glib.h>

namespace velmora::testsupport {

// While it exists, any warning or CRITICAL of any domain ends the test process at once, as G_DEBUG's
// fatal-warnings would: GTK only warns of a widget finalized with children left, or of one used after
// it went, and a passing test would otherwise hide that in its output.
class FatalWarnings {
 public:
  FatalWarnings()
      : before_(g_log_set_always_fatal(
            static_cast<GLogLevelFlags>(G_LOG_LEVEL_WARNING | G_LOG_LEVEL_CRITICAL | G_LOG_FLAG_FATAL))) {}
  ~FatalWarnings() { g_log_set_always_fatal(before_); }
  FatalWarnings(const FatalWarnings&) = delete;
  FatalWarnings& operator=(const FatalWarnings&) = delete;

 private:
  GLogLevelFlags before_;
};

}  // namespace velmora::testsupport
