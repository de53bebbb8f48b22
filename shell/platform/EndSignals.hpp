#pragma once

#include <glib.h>

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

namespace velmora::platform {

// The signals with which the system asks the program to end: SIGTERM at a shutdown or a logout,
// SIGHUP when its terminal or session goes, SIGINT for Ctrl+C in a terminal. Their default action
// ends the process on the spot, with nothing saved. While this object lives, each of them instead
// runs `ending` with the signal's name ("SIGTERM") on the main loop, in whichever loop iterates it
// (a dialog's own loop too), where the program can save and close before it ends. They stay caught
// until the object goes, so a second signal cannot cut the ending short. Main thread only.
class EndSignals {
 public:
  using Ending = std::function<void(std::string_view signal)>;

  explicit EndSignals(Ending ending);
  ~EndSignals();
  EndSignals(const EndSignals&) = delete;
  EndSignals& operator=(const EndSignals&) = delete;

  // The signals caught, with their names.
  struct Caught {
    int number;
    std::string_view name;
  };
  static const std::vector<Caught>& caught();

 private:
  struct Watch;
  Ending ending_;
  std::vector<std::unique_ptr<Watch>> watches_;
};

}  // namespace velmora::platform
