#include "shell/run/WindowVoice.hpp"

#include <utility>

namespace velmora::run {

void speakThroughWindow(commandbar::WindowCommandBar::Attachment& attachment, window::BrowserViewController& window) {
  // The window owns its command bar, so it outlives what the bar calls.
  attachment.announce = [&window](const std::string& text, int priority) { window.announce(text, priority); };
  attachment.closePanels = [&window] {
    if (auto* nests = window.nests()) nests->closePanel();
    window.panels().closeAllBut();
  };
}

std::function<void(const std::string&)> frontWindowVoice(std::function<window::BrowserViewController*()> front) {
  return [front = std::move(front)](const std::string& text) {
    if (auto* window = front()) window->announce(text, 10);
  };
}

}  // namespace velmora::run
