#pragma once

#include "shell/window/PageSavePanels.hpp"

namespace velmora::window {

// The file chooser of the desktop (through its portal where there is one) for saving a page as a
// web archive; printing asks through GTK's print dialog.
class NativePageSavePanels final : public PageSavePanels {
 public:
  base::Task<std::optional<std::filesystem::path>> chooseFile(Gtk::Window& parent, std::string proposedName) override;
};

}  // namespace velmora::window
