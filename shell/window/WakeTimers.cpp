/*
 * Runs wake limits as GLib timeouts, each owned by a handle whose destruction disconnects it; a
 * caller that discards the handle therefore cancels the limit at once.
 */
#include "shell/window/WakeTimers.hpp"

#include <glibmm/main.h>

namespace velmora::window {
namespace {

class SourceHandle final : public WakeTimers::Handle {
 public:
  explicit SourceHandle(sigc::connection connection) : connection_(connection) {}
  ~SourceHandle() override { connection_.disconnect(); }

 private:
  sigc::connection connection_;
};

}  // namespace

std::unique_ptr<WakeTimers::Handle> MainLoopTimers::start(std::chrono::milliseconds delay,
                                                          std::function<void()> expired) {
  auto connection = Glib::signal_timeout().connect(
      [expired = std::move(expired)] {
        expired();
        // Returning false removes the timeout, so the callback runs a single time.
        return false;
      },
      static_cast<unsigned>(delay.count()));
  return std::make_unique<SourceHandle>(connection);
}

}  // namespace velmora::window
