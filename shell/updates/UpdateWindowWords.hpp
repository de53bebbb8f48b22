#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "shell/updates/engine/UpdateError.hpp"

namespace velmora::updates {

// What one of the updater's windows says: its title bar, its heading, a sentence under it, and its
// buttons from left to right, the last being the one Return presses. Plain text only: nothing from
// the feed is read as markup.
struct UpdateWindowWords {
  std::string title;
  std::string heading;
  std::string body;
  std::vector<std::string> buttons;
  friend bool operator==(const UpdateWindowWords&, const UpdateWindowWords&) = default;
};

// The buttons of the window that offers an update, by their place.
enum class FoundButton : std::uint8_t { skip, later, install };
// The buttons of the window that says the update is ready.
enum class ReadyButton : std::uint8_t { later, installNow };

// While a check the user asked for loads the feed.
UpdateWindowWords checkingWords();
// "Velmora 0.4.0 is available", for the version shown and the running one.
UpdateWindowWords updateFoundWords(const std::string& shownVersion, const std::string& runningVersion);
UpdateWindowWords downloadingWords(const std::string& shownVersion);
// The line under the download's bar: "1.2 MB of 4.5 MB"; only the bytes so far when the length is
// not known.
std::string downloadProgressLine(std::uint64_t received, std::uint64_t expected);
// While the download is checked and unpacked.
std::string unpackingLine();
UpdateWindowWords readyWords(const std::string& shownVersion);
// Another program of this installation already put the version in use; its buttons are ReadyButton's.
UpdateWindowWords inUseAlreadyWords(const std::string& shownVersion);
UpdateWindowWords upToDateWords(const std::string& runningVersion);
// The alert for a cycle the user started that failed: what went wrong, in the user's terms.
UpdateWindowWords updateErrorWords(const UpdateError& error);

}  // namespace velmora::updates
